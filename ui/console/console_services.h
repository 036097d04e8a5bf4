// ConsoleServices: the interaction services on a terminal, for kavu-cli. Every message goes
// to standard error as "TITLE: text"; a Yes/No question is asked on the terminal when
// standard input is one, else answered with the --on-invalid answer. Ctrl-C, once caught,
// is a confirmed Cancel that the run takes between two records. Progress shows on standard
// error when it is a terminal.
#pragma once

#include <cstdio>
#include <string>

#include "interaction/interaction_services.h"

namespace kavu {

class ConsoleServices : public InteractionServices {
 public:
  // unattended_answer answers Yes/No questions when standard input is not a terminal.
  ConsoleServices(std::FILE* err, Answer unattended_answer);

  // From now on Ctrl-C (SIGINT; on Windows Ctrl-C and Ctrl-Break) no longer ends the
  // process: it is reported as a confirmed Cancel by TakeConfirmedCancel.
  void CatchInterrupts();

  Answer ShowMessage(std::string_view text, MessageStyle style, std::string_view title) override;
  int GetProgressMax(ProgressBar bar) override { return DefaultProgressMax(bar); }
  void SetProgressValue(ProgressBar bar, double value) override;
  void SetStatusText(std::string_view text) override;
  void SetReportText(int cell, std::string_view text) override;
  void RefreshReport(int) override {}
  void PumpEvents() override {}
  bool TakeConfirmedCancel() override;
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
  std::string status_;
  bool progress_line_shown_ = false;
  bool saw_failure_ = false;
  bool cancelled_ = false;
  std::string report_[kReportCellCount];
};

}  // namespace kavu
