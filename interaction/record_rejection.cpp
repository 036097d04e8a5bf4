/*
 * Turns a failed decode into one modal message and tells the caller whether every open file must
 * be closed. The verdict is tested before the wording, so a package that is not enabled gets the
 * same critical message however many files are selected.
 */
#include "interaction/record_rejection.h"

#include <string>

namespace kavu {

namespace {

constexpr std::string_view kCheckDataFileTitle = "Check Data File";
constexpr std::string_view kContinueQuestion =
    " is not a valid Data File.  Do You want to continue with other selected Files";
constexpr std::string_view kInvalidDataFile = "Invalid DataFile. Cann't Proceed";
constexpr std::string_view kNotEnabledTitle = "Contact The Programmer";

RejectionOutcome ShowInvalidData(InteractionServices& ui, RejectionWording wording,
                                 std::string_view current_file) {
  if (wording == RejectionWording::kSeveralFiles) {
    std::string question(current_file);
    question += kContinueQuestion;
    // The answer goes back unjudged: even after kNo, close_all_files is false, and acting on it is
    // the caller's part.
    return {false, ui.ShowMessage(question, MessageStyle::kYesNoQuestion, kCheckDataFileTitle)};
  }
  ui.ShowMessage(kInvalidDataFile, MessageStyle::kCritical, kCheckDataFileTitle);
  // The kOk from ShowMessage is dropped, so an answer other than kNone can only come from the
  // question.
  return {true, Answer::kNone};
}

RejectionOutcome ShowNotEnabled(InteractionServices& ui, uint8_t package) {
  std::string text = "Pack Message ";
  // to_string prints the number: appending the uint8_t itself would add one character.
  text += std::to_string(package);
  text += " Received. This Feature is not Enabled at Present. Cann't Proceed.";
  ui.ShowMessage(text, MessageStyle::kCritical, kNotEnabledTitle);
  return {true, Answer::kNone};
}

}  // namespace

RejectionOutcome ShowRejection(InteractionServices& ui, const DecodeOutcome& outcome,
                               RejectionWording wording, std::string_view current_file) {
  if (outcome.verdict == Verdict::kPackageNotEnabled) return ShowNotEnabled(ui, outcome.package);
  return ShowInvalidData(ui, wording, current_file);
}

}  // namespace kavu
