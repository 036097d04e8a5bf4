// CheckedServices: the interaction services of one fuzz input. They keep what the targets
// look at afterwards (the messages and their answers, the report cells, the pumps) and check
// every progress value against its bar's maximum as it is set, so that they keep no log of
// calls: the test double's log, an entry with a copy of its text for every call, cost a fifth
// of an analysis under AddressSanitizer. Questions are answered by a chooser (Yes without
// one); a hook runs inside every PumpEvents; a Cancel confirmed outside the events is
// reported on request.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "interaction/interaction_services.h"

namespace kavu::fuzz {

class CheckedServices : public InteractionServices {
 public:
  struct Message {
    std::string text;
    Answer answer;
  };

  void set_progress_max(ProgressBar bar, int max) { max_[Index(bar)] = max; }
  // Decides the answer of every question (default: Yes).
  void set_answer_chooser(std::function<Answer()> chooser) { chooser_ = std::move(chooser); }
  // Runs inside every PumpEvents, with the number of the pump (1 for the first).
  void set_pump_hook(std::function<void(int pump)> hook) { pump_hook_ = std::move(hook); }
  // The next TakeConfirmedCancel reports a Cancel confirmed outside the events.
  void ConfirmCancelOutsideEvents() { cancel_confirmed_ = true; }

  Answer ShowMessage(std::string_view text, MessageStyle style, std::string_view title) override;
  int GetProgressMax(ProgressBar bar) override { return max_[Index(bar)]; }
  // Aborts, as a broken invariant, on a value outside 0 .. the bar's maximum.
  void SetProgressValue(ProgressBar bar, double value) override;
  void SetStatusText(std::string_view) override {}
  void SetReportText(int cell, std::string_view text) override;
  void RefreshReport(int) override {}
  void PumpEvents() override;
  bool TakeConfirmedCancel() override { return std::exchange(cancel_confirmed_, false); }
  // Aborts, as a broken invariant: no run ends the process.
  void EndProgram() override;

  const std::vector<Message>& messages() const { return messages_; }
  void ClearMessages() { messages_.clear(); }
  const std::string& report(int cell) const { return report_.at(static_cast<size_t>(cell)); }
  int pumps() const { return pumps_; }

 private:
  static int Index(ProgressBar bar) { return bar == ProgressBar::kExtraction ? 0 : 1; }

  std::function<Answer()> chooser_;
  std::function<void(int)> pump_hook_;
  int max_[2] = {kExtractionBarMax, kAnalysisBarMax};
  bool cancel_confirmed_ = false;
  std::array<std::string, kReportCellCount> report_;
  std::vector<Message> messages_;
  int pumps_ = 0;
};

}  // namespace kavu::fuzz
