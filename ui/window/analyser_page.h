// AnalyserPage: the "Analyser" tab: the input file name with its browse button, the report
// of ten cells, the analysis progress bar and the Analyse button, as the form table
// describes them. It builds and places the controls (Return in the name field clicks Analyse, and a changed name empties the report);
// the window handles them.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <array>

#include "interaction/interaction_services.h"
#include "ui/window/tab_page.h"

namespace kavu::window {

class AnalyserPage : public TabPage {
 public:
  explicit AnalyserPage(QWidget* parent = nullptr);

  QLineEdit* input_name() const { return txt_afile_; }
  QPushButton* browse_button() const { return command3_; }
  QPushButton* analyse_button() const { return command2_; }
  QProgressBar* progress() const { return pbr_ana_; }
  QLabel* report_cell(int cell) const { return lbl_rpt_.at(static_cast<size_t>(cell)); }
  // Empties the ten cells, as at start: the report of a file no longer named.
  void ClearReport();

 private:
  void BuildFileRow();
  void BuildReport();
  void AddReportCell(QWidget* frame, int cell);

  QLineEdit* txt_afile_ = nullptr;
  QPushButton* command3_ = nullptr;
  QPushButton* command2_ = nullptr;
  QProgressBar* pbr_ana_ = nullptr;
  std::array<QLabel*, kReportCellCount> lbl_rpt_{};  // the control array lblRpt, by cell
};

}  // namespace kavu::window
