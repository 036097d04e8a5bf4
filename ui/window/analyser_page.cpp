#include "ui/window/analyser_page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>

#include "analyse/report_cells.h"
#include "ui/window/control_look.h"
#include "ui/window/twips.h"

namespace kavu::window {

namespace {

// Grid columns of the report: caption and cell of the first record, the dividing line,
// caption and cell of the last record.
constexpr int kLeftColumn = 0;
constexpr int kDividerColumn = 2;
constexpr int kRightColumn = 3;

constexpr const char* kRowCaptionNames[] = {"Label7", "Label8", "Label9", "Label10"};

QString QtText(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QLabel* BoldLabel(const QString& text, const QString& name, QWidget* parent) {
  auto* label = Named(new QLabel(text, parent), name);
  SetBold(label);
  return label;
}

}  // namespace

AnalyserPage::AnalyserPage(QWidget* parent) : TabPage(parent) {
  Place(BuildFileRow(this), TwipRect(150, 840, 8140, 735));
  Place(BuildReport(this), TwipRect(160, 1680, 8140, 2895));

  auto* shape2 = Named(GreyFrame(QFrame::Box, this), "Shape2");
  Place(shape2, TwipRect(120, 4800, 8175, 225));
  pbr_ana_ = Named(new QProgressBar(this), "pbrAna");
  pbr_ana_->setRange(0, kAnalysisBarMax);
  pbr_ana_->setValue(0);
  pbr_ana_->setTextVisible(false);
  Place(pbr_ana_, TwipRect(165, 4815, 8100, 180));

  command2_ = ReturnClicks(Named(new QPushButton("Analyse", this), "Command2"));
  Place(command2_, TwipRect(3600, 5160, 1455, 375));
  setTabOrder(txt_afile_, command3_);
  setTabOrder(command3_, command2_);
  // Return in the name field analyses; another name empties the report of the last one.
  connect(txt_afile_, &QLineEdit::returnPressed, command2_, &QPushButton::click);
  connect(txt_afile_, &QLineEdit::textChanged, this, &AnalyserPage::ClearReport);
}

void AnalyserPage::ClearReport() {
  for (QLabel* cell : lbl_rpt_) cell->clear();
}

QWidget* AnalyserPage::BuildFileRow(QWidget* parent) {
  auto* frame = Named(new QGroupBox("File", parent), "Frame1");
  auto* label = Named(new QLabel("Input Binary File", frame), "Label12");
  txt_afile_ = Named(new QLineEdit("IA.ICAMA", frame), "txtAfile");
  command3_ = ReturnClicks(Named(new QPushButton(">>", frame), "Command3"));
  command3_->setFixedWidth(32);
  auto* row = new QHBoxLayout(frame);
  row->setContentsMargins(8, 2, 8, 4);
  row->addWidget(label);
  row->addWidget(txt_afile_, 1);
  row->addWidget(command3_);
  return frame;
}

QWidget* AnalyserPage::BuildReport(QWidget* parent) {
  auto* frame = Named(new QGroupBox("Report", parent), "Frame9");
  auto* grid = new QGridLayout(frame);
  grid->setContentsMargins(10, 4, 10, 6);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(4);
  grid->addWidget(BoldLabel(QtText(kRecordHeadings[0]), "Label6", frame), 0, kLeftColumn, 1, 2);
  grid->addWidget(BoldLabel(QtText(kRecordHeadings[1]), "Label11", frame), 0, kRightColumn, 1, 2);
  for (int row = 0; row < 4; ++row) {
    const QString caption = QtText(kRecordRowCaptions[static_cast<size_t>(row)]);
    AddReportRow(grid, row + 1, kLeftColumn, ArrayName(kRowCaptionNames[row], 0), caption, row);
    AddReportRow(grid, row + 1, kRightColumn, ArrayName(kRowCaptionNames[row], 1), caption,
                 row + 4);
  }
  grid->addWidget(Named(GreyFrame(QFrame::VLine, frame), "Line2"), 0, kDividerColumn, 5, 1);
  grid->addWidget(Named(GreyFrame(QFrame::HLine, frame), "Line1"), 5, 0, 1, 5);
  AddReportRow(grid, 6, kLeftColumn, "Label4", QtText(kTotalRecordsCaption), kTotalRecords);
  AddReportRow(grid, 6, kRightColumn, "Label5", QtText(kFileSizeCaption), kFileSize);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(4, 1);
  return frame;
}

void AnalyserPage::AddReportRow(QGridLayout* grid, int row, int column, const QString& caption_name,
                                const QString& caption, int cell) {
  QWidget* frame = grid->parentWidget();
  grid->addWidget(Named(new QLabel(caption, frame), caption_name), row, column);
  auto* value = Named(new QLabel(frame), ArrayName("lblRpt", cell));
  SetBackground(value, Qt::white);
  SetTextColour(value, kBlueText);
  value->setMinimumHeight(value->fontMetrics().height() + 4);
  lbl_rpt_[static_cast<size_t>(cell)] = value;
  grid->addWidget(value, row, column + 1);
}

}  // namespace kavu::window
