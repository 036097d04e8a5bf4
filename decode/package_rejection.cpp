/*
 * Turns a failed decode into one message to the user and the end of the scan. The verdict picks
 * the message: every verdict but kPackageNotEnabled is treated as invalid data, and only the
 * question asked when several files are selected leaves the files open.
 */
#include "decode/package_rejection.h"

#include <string>

namespace kavu {

namespace {

constexpr std::string_view kCheckDataFileTitle = "Check Data File";
// Begins with a space because the file name is put before it.
constexpr std::string_view kContinueQuestion =
    " is not a valid Data File.  Do You want to continue with other selected Files";
constexpr std::string_view kInvalidDataFile = "Invalid DataFile. Cann't Proceed";
constexpr std::string_view kNotEnabledTitle = "Contact The Programmer";

void RejectInvalidData(Session& session, RejectionWording wording) {
  if (wording == RejectionWording::kExtraction && session.selected_file_count > 1) {
    std::string question = session.scan.current_file;
    question += kContinueQuestion;
    session.stop_answer =
        session.ui.ShowMessage(question, MessageStyle::kYesNoQuestion, kCheckDataFileTitle);
    return;
  }
  session.ui.ShowMessage(kInvalidDataFile, MessageStyle::kCritical, kCheckDataFileTitle);
  session.CloseAllFiles();
}

void RejectNotEnabled(Session& session, uint8_t package) {
  std::string text = "Pack Message ";
  text += std::to_string(package);
  text += " Received. This Feature is not Enabled at Present. Cann't Proceed.";
  session.ui.ShowMessage(text, MessageStyle::kCritical, kNotEnabledTitle);
  session.CloseAllFiles();
}

}  // namespace

void RejectRecord(Session& session, const DecodeOutcome& outcome, RejectionWording wording) {
  if (outcome.verdict == Verdict::kPackageNotEnabled)
    RejectNotEnabled(session, outcome.package);
  else
    RejectInvalidData(session, wording);
  // Set after either branch and whatever the user answered: a Yes does not keep this scan going.
  session.scan.continue_scan = false;
}

}  // namespace kavu
