#include "ui/window/analyser_page.h"

#include <QGroupBox>

#include "analyse/report_cells.h"
#include "ui/form/frm_kavu_form.h"
#include "ui/window/control_look.h"

namespace kavu::window {

namespace {

constexpr const char* kRowCaptionNames[] = {"Label7", "Label8", "Label9", "Label10"};

}  // namespace

AnalyserPage::AnalyserPage(QWidget* parent) : TabPage(parent) {
  BuildFileRow();
  BuildReport();

  Put(GreyFrame(QFrame::Box, this), "Shape2");
  pbr_ana_ = Put(new QProgressBar(this), "pbrAna");
  pbr_ana_->setRange(0, kAnalysisBarMax);
  pbr_ana_->setValue(0);
  pbr_ana_->setTextVisible(false);

  command2_ = ReturnClicks(Put(new QPushButton(this), "Command2"));
  SetTabOrderOfPage(this, form::kAnalyserPage);
  // Return in the name field analyses; another name empties the report of the last one.
  connect(txt_afile_, &QLineEdit::returnPressed, command2_, &QPushButton::click);
  connect(txt_afile_, &QLineEdit::textChanged, this, &AnalyserPage::ClearReport);
}

void AnalyserPage::ClearReport() {
  for (QLabel* cell : lbl_rpt_) cell->clear();
}

void AnalyserPage::BuildFileRow() {
  auto* frame = Put(new QGroupBox(this), "Frame1");
  InGroup(new QLabel(frame), "Label12");
  txt_afile_ = InGroup(new QLineEdit(frame), "txtAfile");
  command3_ = ReturnClicks(InGroup(new QPushButton(frame), "Command3"));
}

// Two columns divided by Line2, headed "First Record" and "Last Record", a caption and its
// cell on each row; below Line1 the totals.
void AnalyserPage::BuildReport() {
  auto* frame = Put(new QGroupBox(this), "Frame9");
  InGroup(new QLabel(frame), "Label6");
  InGroup(new QLabel(frame), "Label11");
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 2; ++column) {
      InGroup(new QLabel(frame), form::ArrayName(kRowCaptionNames[row], column));
      AddReportCell(frame, row + 4 * column);
    }
  InGroup(GreyFrame(QFrame::VLine, frame), "Line2");
  InGroup(GreyFrame(QFrame::HLine, frame), "Line1");
  InGroup(new QLabel(frame), "Label4");
  AddReportCell(frame, kTotalRecords);
  InGroup(new QLabel(frame), "Label5");
  AddReportCell(frame, kFileSize);
}

void AnalyserPage::AddReportCell(QWidget* frame, int cell) {
  lbl_rpt_[static_cast<size_t>(cell)] = InGroup(new QLabel(frame), form::ArrayName("lblRpt", cell));
}

}  // namespace kavu::window
