// ScriptedServices: interaction services for tests and fuzzing. They record every call in
// order, answer Yes/No questions from a queue (Yes when it is empty, or from a chooser), and
// run a hook from PumpEvents so that a test can click Cancel between two records.
// EndProgram records the call and throws ProgramEnded, since a test cannot end its process.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "ui/interaction_services.h"

namespace kavu {

struct ProgramEnded {};

class ScriptedServices : public InteractionServices {
 public:
  struct Message {
    std::string text;
    MessageStyle style;
    std::string title;  // as shown: "KAVU" when the caller gave none
    Answer answer;
  };
  enum class CallKind {
    kShowMessage,
    kSetProgressValue,
    kSetStatusText,
    kSetReportText,
    kRefreshReport,
    kPumpEvents,
    kEndProgram,
  };
  struct Call {
    CallKind kind;
    std::string text;  // message, status or report text
    ProgressBar bar = ProgressBar::kExtraction;
    double value = 0;  // progress value
    int cell = -1;     // report cell
  };

  // Answers, in order, for the next Yes/No questions.
  void QueueAnswers(std::initializer_list<Answer> answers);
  // Decides the answer of every question not served by the queue (default: Yes).
  void set_answer_chooser(std::function<Answer(const Message&)> chooser);
  // Runs inside every PumpEvents, with the number of the pump (1 for the first).
  void set_pump_hook(std::function<void(int pump)> hook) { pump_hook_ = std::move(hook); }
  void set_progress_max(ProgressBar bar, int max) { max_[Index(bar)] = max; }

  Answer ShowMessage(std::string_view text, MessageStyle style, std::string_view title) override;
  int GetProgressMax(ProgressBar bar) override { return max_[Index(bar)]; }
  void SetProgressValue(ProgressBar bar, double value) override;
  void SetStatusText(std::string_view text) override;
  void SetReportText(int cell, std::string_view text) override;
  void RefreshReport(int cell) override;
  void PumpEvents() override;
  void EndProgram() override;

  const std::vector<Call>& calls() const { return calls_; }
  const std::vector<Message>& messages() const { return messages_; }
  // The last value set on a bar, the status line and each report cell.
  double progress(ProgressBar bar) const { return value_[Index(bar)]; }
  const std::string& status() const { return status_; }
  const std::string& report(int cell) const { return report_.at(static_cast<size_t>(cell)); }
  std::vector<double> progress_values(ProgressBar bar) const;
  int pumps() const { return pumps_; }
  void ClearLog();

 private:
  static int Index(ProgressBar bar) { return bar == ProgressBar::kExtraction ? 0 : 1; }

  std::deque<Answer> answers_;
  std::function<Answer(const Message&)> chooser_;
  std::function<void(int)> pump_hook_;
  int max_[2] = {100, 300};
  double value_[2] = {0, 0};
  std::string status_;
  std::vector<std::string> report_ = std::vector<std::string>(kReportCellCount);
  std::vector<Call> calls_;
  std::vector<Message> messages_;
  int pumps_ = 0;
};

}  // namespace kavu
