/*
 * Stands in for both user and window: each service call is appended to calls_, and the latest bar
 * values, status and report texts are kept beside it. Yes/No questions are answered at once, from
 * the queue first, so nothing waits. ClearLog empties the two logs but leaves the latest values,
 * the queued answers and the pump count.
 */
#include "ui/scripted/scripted_services.h"

namespace kavu {

void ScriptedServices::QueueAnswers(std::initializer_list<Answer> answers) {
  answers_.insert(answers_.end(), answers);
}

void ScriptedServices::set_answer_chooser(std::function<Answer(const Message&)> chooser) {
  chooser_ = std::move(chooser);
}

Answer ScriptedServices::ShowMessage(std::string_view text, MessageStyle style,
                                     std::string_view title) {
  // kOk stays the answer for every style but a Yes/No question, so other messages use up no queued
  // answer.
  Message message{std::string(text), style, std::string(EffectiveTitle(title)), Answer::kOk};
  if (style == MessageStyle::kYesNoQuestion) {
    if (!answers_.empty()) {
      message.answer = answers_.front();
      answers_.pop_front();
    } else {
      message.answer = chooser_ ? chooser_(message) : Answer::kYes;
    }
  }
  messages_.push_back(message);
  calls_.push_back({CallKind::kShowMessage, message.text});
  return message.answer;
}

void ScriptedServices::SetProgressValue(ProgressBar bar, double value) {
  value_[Index(bar)] = value;
  calls_.push_back({CallKind::kSetProgressValue, {}, bar, value});
}

void ScriptedServices::SetStatusText(std::string_view text) {
  status_ = text;
  calls_.push_back({CallKind::kSetStatusText, status_});
}

void ScriptedServices::SetReportText(int cell, std::string_view text) {
  // at() throws for a cell out of range, negative ones included, before the call is logged.
  report_.at(static_cast<size_t>(cell)) = text;
  calls_.push_back({CallKind::kSetReportText, std::string(text), ProgressBar::kAnalysis, 0, cell});
}

void ScriptedServices::RefreshReport(int cell) {
  calls_.push_back({CallKind::kRefreshReport, {}, ProgressBar::kAnalysis, 0, cell});
}

void ScriptedServices::PumpEvents() {
  ++pumps_;
  calls_.push_back({CallKind::kPumpEvents, {}});
  // Counted and logged first, so the hook finds its own pump in pumps() and calls().
  if (pump_hook_) pump_hook_(pumps_);
}

void ScriptedServices::EndProgram() {
  calls_.push_back({CallKind::kEndProgram, {}});
  throw ProgramEnded{};
}

std::vector<double> ScriptedServices::progress_values(ProgressBar bar) const {
  std::vector<double> values;
  for (const Call& call : calls_)
    if (call.kind == CallKind::kSetProgressValue && call.bar == bar) values.push_back(call.value);
  return values;
}

void ScriptedServices::ClearLog() {
  calls_.clear();
  messages_.clear();
}

}  // namespace kavu
