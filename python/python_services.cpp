/*
 * Turns a message of the run into a RunMessage and passes it to the sink. KindOf sorts it by
 * style, title and text, and from that kind ShowMessage sees whether it is a failure. A question
 * is answered at once from on_invalid_, with nobody asked.
 */
#include "python/python_services.h"

namespace kavu {

namespace {

constexpr std::string_view kCannotOpen = "Cannot open the input file ";
constexpr std::string_view kCannotRead = "Cannot read the input file ";

// The titles of a record that does not decode: invalid data, and a package not enabled.
constexpr std::string_view kCheckDataFileTitle = "Check Data File";
constexpr std::string_view kNotEnabledTitle = "Contact The Programmer";
constexpr std::string_view kAnalyserFailure = "Invalid Data File";

}  // namespace

MessageKind PythonServices::KindOf(std::string_view text, MessageStyle style,
                                   std::string_view title) const {
  if (style == MessageStyle::kInformation) return MessageKind::kInformation;
  // Compared with the title as passed in, not with the effective title that goes into the
  // RunMessage.
  if (title == kCheckDataFileTitle || title == kNotEnabledTitle || text == kAnalyserFailure)
    return MessageKind::kInvalidData;
  if (text.starts_with(kCannotOpen)) return MessageKind::kCannotOpen;
  if (text.starts_with(kCannotRead)) return MessageKind::kCannotRead;
  return MessageKind::kOther;
}

Answer PythonServices::ShowMessage(std::string_view text, MessageStyle style,
                                   std::string_view title) {
  const MessageKind kind = KindOf(text, style, title);
  RunMessage message{kind, std::string(EffectiveTitle(title)), std::string(text)};
  Answer answer = Answer::kOk;
  if (style == MessageStyle::kYesNoQuestion) {
    // kStop and kRaise both answer No; kRaise differs by the cancel below.
    answer = on_invalid_ == OnInvalid::kContinue ? Answer::kYes : Answer::kNo;
    message.text += answer == Answer::kYes ? "? yes" : "? no";
  }
  const bool failure = kind == MessageKind::kCannotOpen || kind == MessageKind::kCannotRead ||
                       kind == MessageKind::kInvalidData;
  // Asked before the sink runs, so the request stands even if the sink throws.
  if (failure && on_invalid_ == OnInvalid::kRaise) RequestCancel();
  sink_(std::move(message));
  return answer;
}

}  // namespace kavu
