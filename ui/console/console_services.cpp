/*
 * Prints messages, questions and progress on one error stream and turns an interrupt into a
 * cancel. The interrupt handler only raises a flag; the run polls TakeConfirmedCancel, which
 * lowers it and remembers the cancel. A drawn progress line is wiped before a message is printed
 * or the program ends, so the two never share a line.
 */
#include "ui/console/console_services.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <csignal>
#include <cstdlib>
#include <iostream>

#include "ui/console/console_platform.h"

namespace kavu {

namespace {

// sig_atomic_t is what a signal handler may portably write; volatile makes the run read it afresh.
volatile std::sig_atomic_t interrupt_requested = 0;

#ifdef _WIN32
// Ctrl-C and Ctrl-Break: handled (the process goes on), as SIGINT is on Linux.
BOOL WINAPI OnConsoleControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  interrupt_requested = 1;
  return TRUE;
}
#else
extern "C" void OnInterrupt(int) { interrupt_requested = 1; }
#endif

}  // namespace

ConsoleServices::ConsoleServices(std::FILE* err, Answer unattended_answer)
    : err_(err),
      unattended_answer_(unattended_answer),
      interactive_input_(IsTerminal(stdin)),
      show_progress_(IsTerminal(err)) {}

void ConsoleServices::CatchInterrupts() {
#ifdef _WIN32
  ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
#else
  std::signal(SIGINT, OnInterrupt);
#endif
}

Answer ConsoleServices::ShowMessage(std::string_view text, MessageStyle style,
                                    std::string_view title) {
  ClearProgressLine();
  // A question counts as well, so an extraction that goes on after a Yes still ends with the
  // failing exit status.
  if (style != MessageStyle::kInformation) saw_failure_ = true;
  std::string line(EffectiveTitle(title));
  line += ": ";
  line += text;
  if (style != MessageStyle::kYesNoQuestion) {
    std::fprintf(err_, "%s\n", line.c_str());
    return Answer::kOk;
  }
  if (!interactive_input_) {
    const bool yes = unattended_answer_ == Answer::kYes;
    std::fprintf(err_, "%s? %s\n", line.c_str(), yes ? "yes" : "no");
    return unattended_answer_;
  }
  for (;;) {
    std::fprintf(err_, "%s? [y/n] ", line.c_str());
    std::fflush(err_);
    std::string reply;
    // End of input answers No; asking again could never get a reply.
    if (!std::getline(std::cin, reply)) return Answer::kNo;
    if (reply == "y" || reply == "Y" || reply == "yes") return Answer::kYes;
    if (reply == "n" || reply == "N" || reply == "no") return Answer::kNo;
  }
}

void ConsoleServices::SetProgressValue(ProgressBar bar, double value) {
  if (!show_progress_ || status_.empty() || value <= 0) return;  // 0 is the resting value
  // A value of 50 against a maximum of 200 shows as 25%.
  const int percent = static_cast<int>(100 * value / GetProgressMax(bar));
  std::fprintf(err_, "\r%s  %3d%%", status_.c_str(), percent);
  std::fflush(err_);
  progress_line_shown_ = true;
}

void ConsoleServices::SetStatusText(std::string_view text) {
  status_ = text;
  if (status_.empty()) ClearProgressLine();
}

void ConsoleServices::SetReportText(int cell, std::string_view text) { report_[cell] = text; }

bool ConsoleServices::TakeConfirmedCancel() {
  if (!interrupt_requested) [[likely]]
    return false;
  // Lowered here so that one Ctrl-C gives one cancel; cancelled_ stays set for the exit status.
  interrupt_requested = 0;
  cancelled_ = true;
  return true;
}

void ConsoleServices::EndProgram() {
  ClearProgressLine();
  std::exit(0);
}

void ConsoleServices::ClearProgressLine() {
  if (!progress_line_shown_) return;
  std::fprintf(err_, "\r\033[K");
  progress_line_shown_ = false;
}

}  // namespace kavu
