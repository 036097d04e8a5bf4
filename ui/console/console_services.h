// ConsoleServices: the interaction services on a terminal, for kavu-cli. Every message goes
// to standard error as "TITLE: text"; a Yes/No question is asked on the terminal when
// standard input is one, else answered with the --on-invalid answer. Ctrl-C is a confirmed
// Cancel, taken between two records. Progress shows on standard error when it is a terminal.
#pragma once

#include <cstdio>
#include <string>

#include "decode/session.h"
#include "ui/interaction_services.h"

namespace kavu {

class ConsoleServices : public InteractionServices {
 public:
  // unattended_answer answers Yes/No questions when standard input is not a terminal.
  ConsoleServices(std::FILE* err, Answer unattended_answer);

  // The session whose run Ctrl-C cancels. Installs the SIGINT handler.
  void Attach(Session* session);

  Answer ShowMessage(std::string_view text, MessageStyle style, std::string_view title) override;
  int GetProgressMax(ProgressBar bar) override;
  void SetProgressValue(ProgressBar bar, double value) override;
  void SetStatusText(std::string_view text) override;
  void SetReportText(int cell, std::string_view text) override;
  void RefreshReport(int) override {}
  void PumpEvents() override;
  void EndProgram() override;

  // True once a critical message or a question was shown: something failed or was rejected.
  bool saw_failure() const { return saw_failure_; }
  bool cancelled() const { return cancelled_; }
  const std::string& report(int cell) const { return report_[cell]; }

 private:
  void ClearProgressLine();

  std::FILE* err_;
  Answer unattended_answer_;
  bool interactive_input_;
  bool show_progress_;
  Session* session_ = nullptr;
  std::string status_;
  bool progress_line_shown_ = false;
  bool saw_failure_ = false;
  bool cancelled_ = false;
  std::string report_[kReportCellCount];
};

}  // namespace kavu
