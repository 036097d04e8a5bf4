/*
 * Builds the tab from the form table: the children of Frame10 are walked in table order and each
 * becomes a picture or a text label, so a fact added to the table needs no code here. Only the
 * version label and the link are kept for later use.
 */
#include "ui/window/about_page.h"

#include <QFrame>
#include <QPixmap>

#include "ui/form/form_lookup.h"
#include "ui/form/frm_kavu_form.h"
#include "ui/window/control_look.h"

namespace kavu::window {

AboutPage::AboutPage(QWidget* parent) : TabPage(parent) {
  Put(new QLabel(this), "Label13");
  BuildFacts();
  lbl_update_ = Put(new LinkLabel(QString(), this), "lblUpdate");
  // Comes last, once the controls it puts in order exist.
  SetTabOrderOfPage(this, form::kAboutPage);
}

// The picture, and beside it each fact's caption and value, as the table lists them.
void AboutPage::BuildFacts() {
  auto* frame = Put(new QFrame(this), "Frame10");
  frame->setFrameShape(QFrame::StyledPanel);
  for (const form::Control* control : form::ChildrenOf(form::FrmKavuForm(), "Frame10")) {
    if (control->kind == form::Kind::kPicture) {
      auto* picture = InGroup(new QLabel(frame), control->name);
      picture->setPixmap(QPixmap(":/kavu/image1.png"));
      picture->setScaledContents(true);
      continue;
    }
    auto* label = InGroup(new QLabel(frame), control->name);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The one label whose text changes later; label20_ stays null if the table has no such name.
    if (control->name == "Label20") label20_ = label;
  }
}

}  // namespace kavu::window
