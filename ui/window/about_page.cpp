#include "ui/window/about_page.h"

#include <QFrame>
#include <QGridLayout>
#include <QPixmap>

#include "ui/window/control_look.h"
#include "ui/window/twips.h"

namespace kavu::window {

namespace {

struct Fact {
  const char* caption_name;
  const char* caption;
  const char* value_name;
  const char* value;
};

constexpr Fact kFacts[] = {
    {"Label14", "Application", "Label19", "KAVU"},
    {"Label15", "Version", "Label20", ""},
    {"Label16", "Programmer", "Label21", "The KAVU developers"},
    {"Label17", "Copyright", "Label22", "ORVAN"},
    {"Label18", "Description", "Label23",
     "Call Data Extractor From the binary data file copied from EWSD Switch"},
    {"Label2", "Date of Release", "Label3", KAVU_RELEASE_DATE_TEXT},
};

constexpr int kPictureSide = 112;

QLabel* TitleLabel(QWidget* parent) {
  auto* label = Named(new QLabel("  KAVU", parent), "Label13");
  // Times New Roman, or a face of the same measure where it is not installed.
  QFont font;
  font.setFamilies({"Times New Roman", "Liberation Serif", "Nimbus Roman", "Times"});
  font.setStyleHint(QFont::Serif);
  font.setPointSizeF(26.25);
  font.setBold(true);
  label->setFont(font);
  SetTextColour(label, kBlueText);
  return label;
}

}  // namespace

AboutPage::AboutPage(QWidget* parent) : TabPage(parent) {
  const QRect title_box = TwipRect(3240, 1080, 1815, 615);
  QLabel* title = TitleLabel(this);
  ShrinkFontToFit(title, title_box.width());
  Place(title, title_box);
  Place(BuildFacts(this), TwipRect(1080, 1680, 6015, 3015));
  lbl_update_ = Named(new LinkLabel("Click Here to Check for Updates Online", this), "lblUpdate");
  SetTextColour(lbl_update_, kBlueText);
  const QRect link_box = TwipRect(2880, 5400, 3135, 255);
  ShrinkFontToFit(lbl_update_, link_box.width());
  Place(lbl_update_, link_box);
}

QWidget* AboutPage::BuildFacts(QWidget* parent) {
  auto* frame = Named(new QFrame(parent), "Frame10");
  frame->setFrameShape(QFrame::StyledPanel);
  auto* grid = new QGridLayout(frame);
  grid->setContentsMargins(10, 10, 10, 10);
  grid->setHorizontalSpacing(12);

  auto* picture = Named(new QLabel(frame), "Image1");
  picture->setPixmap(QPixmap(":/kavu/image1.png"));
  picture->setScaledContents(true);
  picture->setFixedSize(kPictureSide, kPictureSide);
  grid->addWidget(picture, 0, 0, static_cast<int>(std::size(kFacts)), 1, Qt::AlignTop);

  int row = 0;
  for (const Fact& fact : kFacts) {
    auto* caption = Named(new QLabel(fact.caption, frame), fact.caption_name);
    SetBold(caption);
    auto* value = Named(new QLabel(fact.value, frame), fact.value_name);
    value->setWordWrap(true);
    grid->addWidget(caption, row, 1, Qt::AlignTop);
    grid->addWidget(value, row, 2, Qt::AlignTop);
    if (value->objectName() == "Label20") label20_ = value;
    ++row;
  }
  grid->setColumnStretch(2, 1);
  return frame;
}

}  // namespace kavu::window
