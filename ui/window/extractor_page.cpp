/*
 * Creates the tab's controls under the names of the form table and reads the option boxes back as
 * the extractor's own states. The constructor builds the groups first, since the connection and
 * the tab order at its end need the finished controls.
 */
#include "ui/window/extractor_page.h"

#include <QDir>
#include <QGroupBox>

#include "interaction/interaction_services.h"
#include "outputs/print_options.h"
#include "ui/form/frm_kavu_form.h"
#include "ui/window/control_look.h"
#include "ui/window/file_name_encoding.h"

namespace kavu::window {

QString DefaultOutputName() {
  // The home path passes through the core's encoding and back, because the form's function works
  // on core text rather than on QString.
  return FromCoreText(form::DefaultOutputName(ToCoreText(QDir::homePath())));
}

ExtractorPage::ExtractorPage(QWidget* parent) : TabPage(parent) {
  // A frame without a border, which serves only as the parent of the three groups built next.
  auto* try_cdr = Put(new QFrame(this), "tryCDR");
  try_cdr->setFrameShape(QFrame::NoFrame);
  BuildInputFiles(try_cdr);
  BuildOutputName(try_cdr);
  BuildPrintOptions(try_cdr);

  lbl_cur_file_ = Put(new StatusLine(this), "lblCurFile");

  pbr1_ = Put(new QProgressBar(this), "pbr1");
  pbr1_->setRange(0, kExtractionBarMax);
  pbr1_->setValue(0);
  pbr1_->setTextVisible(false);

  cmd_go_ = ReturnClicks(Put(new QPushButton(this), "cmdGO"));
  cmd_end_ = ReturnClicks(Put(new QPushButton(this), "cmdEND"));
  // Return in the name field acts as a click on cmdGO, so it does nothing while that button is
  // disabled. Both pointers must be set by now: txt_of_ by BuildOutputName, cmd_go_ just above.
  connect(txt_of_, &QLineEdit::returnPressed, cmd_go_, &QPushButton::click);
  SetTabOrderOfPage(this, form::kExtractorPage);
}

void ExtractorPage::BuildInputFiles(QWidget* parent) {
  auto* frame = InGroup(new QGroupBox(parent), "Frame2");
  drive1_ = InGroup(new DriveList(frame), "Drive1");
  dir1_ = InGroup(new FolderList(frame), "Dir1");
  file1_ = InGroup(new FileList(frame), "File1");
}

void ExtractorPage::BuildOutputName(QWidget* parent) {
  auto* frame = InGroup(new QGroupBox(parent), "Frame3");
  InGroup(new QLabel(frame), "Label1");
  txt_of_ = InGroup(new QLineEdit(frame), "txtOF");
  txt_of_->setText(DefaultOutputName());
}

// The twenty boxes share one font, shrunk until each caption fits its box.
void ExtractorPage::BuildPrintOptions(QWidget* parent) {
  auto* frame = InGroup(new QGroupBox(parent), "Frame8");
  QList<QWidget*> boxes;
  // The slot, not the position in kPrintOptions, gives both the array index and the control's
  // name, so the table may list the options in another order without changing what OptionStates
  // returns.
  for (const PrintOption& option : kPrintOptions) {
    const size_t slot = static_cast<size_t>(option.slot);
    chk_opt_[slot] = InGroup(new QCheckBox(frame), form::ArrayName("chkOpt", option.slot));
    boxes.append(chk_opt_[slot]);
  }
  // Waits for the whole loop, because the shared size depends on the captions of all the boxes.
  ShrinkFontToFitBoxes(boxes);
}

// Needs a box in each slot: one that kPrintOptions did not name would still be a null pointer
// here.
PrintOptionStates ExtractorPage::OptionStates() const {
  PrintOptionStates states{};
  for (size_t slot = 0; slot < chk_opt_.size(); ++slot) {
    switch (chk_opt_[slot]->checkState()) {
      case Qt::Checked:
        states[slot] = CheckState::kChecked;
        break;
      case Qt::PartiallyChecked:
        states[slot] = CheckState::kGrayed;
        break;
      case Qt::Unchecked:
        states[slot] = CheckState::kUnchecked;
        break;
    }
  }
  return states;
}

}  // namespace kavu::window
