/*
 * Records what a run shows its user and turns forbidden calls or values into broken invariants at
 * the moment they happen.
 */
#include "fuzz/checked_services.h"

#include "fuzz/fuzz_check.h"

namespace kavu::fuzz {

Answer CheckedServices::ShowMessage(std::string_view text, MessageStyle style, std::string_view) {
  Answer answer = Answer::kOk;
  if (style == MessageStyle::kYesNoQuestion) answer = chooser_ ? chooser_() : Answer::kYes;
  messages_.push_back({std::string(text), answer});
  return answer;
}

void CheckedServices::SetProgressValue(ProgressBar bar, double value) {
  // A NaN fails here too, since both comparisons are false for it.
  FUZZ_CHECK(value >= 0 && value <= max_[Index(bar)]);
}

void CheckedServices::SetReportText(int cell, std::string_view text) {
  // at() throws for a cell out of range; a negative one becomes a huge index.
  report_.at(static_cast<size_t>(cell)).assign(text);
}

void CheckedServices::PumpEvents() {
  ++pumps_;
  if (pump_hook_) pump_hook_(pumps_);
}

void CheckedServices::EndProgram() {
  InvariantBroken("no run ends the process", __FILE__, __LINE__);
}

}  // namespace kavu::fuzz
