// Rejecting a record: the message the user sees (text, style, title), where the answer goes,
// which files get closed, and that the scan of the file stops.
#include "decode/package_rejection.h"

#include <gtest/gtest.h>

#include <string>

#include "decode/session.h"
#include "tests/fixtures/billing_bytes.h"
#include "ui/scripted/scripted_services.h"

namespace kavu {
namespace {

// Compared exactly after the current file's name, so the leading space and the two spaces before
// "Do" are part of what the user must see.
constexpr std::string_view kQuestionTail =
    " is not a valid Data File.  Do You want to continue with other selected Files";
// The spelling is compared as it stands; correcting it here alone makes the three single-file
// cases and the analysis case fail.
constexpr std::string_view kSingleFile = "Invalid DataFile. Cann't Proceed";

// StopAnswer before the rejection: a value no rejection sets, so that "left alone" shows.
constexpr Answer kStopAnswerBefore = Answer::kOk;

// One rejection and what it must leave behind. The checks look at question first, then at
// not_enabled_text, and fall back to kSingleFile, so a case sets at most one of the two.
struct RejectionCase {
  std::string name;
  DecodeOutcome outcome;
  int selected_file_count;
  // Decides together with the count: an invalid package among three files asks the question under
  // kExtraction, but under kAnalysis gives the critical single-file message.
  RejectionWording wording;
  Answer answer;  // to a Yes/No question
  bool question;  // else the single-file wording, or the not-enabled text when package != 0
  std::string not_enabled_text;
  // In these cases the files stay open exactly when the question is asked; each critical message
  // closes both input and output.
  bool files_closed;
};

TEST(RejectRecord, ShowsTheMessageOfItsBranchAndStopsTheFile) {
  const std::string not_enabled_104 =
      "Pack Message 104 Received. This Feature is not Enabled at Present. Cann't Proceed.";
  const std::string not_enabled_200 =
      "Pack Message 200 Received. This Feature is not Enabled at Present. Cann't Proceed.";
  const auto extraction = RejectionWording::kExtraction;
  const auto analysis = RejectionWording::kAnalysis;
  // The counts sit on both sides of the limit for asking: 2 and 3 ask during extraction, 1 and 0
  // do not. A package that is not enabled never asks, whatever the count or wording.
  const RejectionCase cases[] = {
      {"InvalidAmongThreeFilesAnswerNo",
       {Verdict::kInvalidPackage, 99},
       3,
       extraction,
       Answer::kNo,
       true,
       "",
       false},
      {"InvalidAmongTwoFilesAnswerYes",
       {Verdict::kInvalidPackage, 201},
       2,
       extraction,
       Answer::kYes,
       true,
       "",
       false},
      {"ReadOutsideTheRecordAmongSeveral",
       {Verdict::kOutsideRecord, 101},
       3,
       extraction,
       Answer::kNo,
       true,
       "",
       false},
      {"InvalidFramingAmongSeveral",
       {Verdict::kInvalidFraming, 0},
       2,
       extraction,
       Answer::kYes,
       true,
       "",
       false},
      {"InvalidWithOneFile",
       {Verdict::kInvalidPackage, 0},
       1,
       extraction,
       Answer::kNone,
       false,
       "",
       true},
      {"InvalidBeforeFilesWereCollected",
       {Verdict::kInvalidPackage, 255},
       0,
       extraction,
       Answer::kNone,
       false,
       "",
       true},
      {"OutsideTheRecordWithOneFile",
       {Verdict::kOutsideRecord, 0},
       1,
       extraction,
       Answer::kNone,
       false,
       "",
       true},
      {"InvalidDuringAnalysisOfSeveral",
       {Verdict::kInvalidPackage, 7},
       3,
       analysis,
       Answer::kNone,
       false,
       "",
       true},
      {"NotEnabledAmongSeveral",
       {Verdict::kPackageNotEnabled, 104},
       3,
       extraction,
       Answer::kNone,
       false,
       not_enabled_104,
       true},
      {"NotEnabledWithOneFile",
       {Verdict::kPackageNotEnabled, 200},
       1,
       extraction,
       Answer::kNone,
       false,
       not_enabled_200,
       true},
      {"NotEnabledDuringAnalysis",
       {Verdict::kPackageNotEnabled, 104},
       1,
       analysis,
       Answer::kNone,
       false,
       not_enabled_104,
       true},
  };
  for (const RejectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::TempDir dir;
    ScriptedServices ui;
    Session session(ui);
    // The input has to be a real open file, or the is_open check at the end would hold for the
    // closing cases without RejectRecord doing anything.
    session.scan.current_file = dir.Write("IA.ICAMA", {0x80});
    ASSERT_TRUE(session.scan.input.Open(session.scan.current_file));
    ASSERT_TRUE(session.output.Open(dir.path("out.txt")));
    session.selected_file_count = c.selected_file_count;
    session.stop_answer = kStopAnswerBefore;
    // Set beforehand so that the false expected below can only come from RejectRecord.
    session.scan.continue_scan = true;
    // The answer has to be queued before the call, since RejectRecord asks while it runs. The
    // other cases queue none because they only show a message.
    if (c.question) ui.QueueAnswers({c.answer});

    RejectRecord(session, c.outcome, c.wording);

    // ASSERT rather than EXPECT, because messages()[0] on the next line needs an element. It also
    // rules out a second message after the first.
    ASSERT_EQ(ui.messages().size(), 1u);
    const ScriptedServices::Message& message = ui.messages()[0];
    if (c.question) {
      EXPECT_EQ(message.text, session.scan.current_file + std::string(kQuestionTail));
      EXPECT_EQ(message.style, MessageStyle::kYesNoQuestion);
      EXPECT_EQ(message.title, "Check Data File");
      // The answer is only stored here, Yes as well as No; whether other files follow is not
      // decided by the scan flag.
      EXPECT_EQ(session.stop_answer, c.answer);
    } else if (!c.not_enabled_text.empty()) {
      EXPECT_EQ(message.text, c.not_enabled_text);
      EXPECT_EQ(message.style, MessageStyle::kCritical);
      EXPECT_EQ(message.title, "Contact The Programmer");
      EXPECT_EQ(session.stop_answer, kStopAnswerBefore);
    } else {
      EXPECT_EQ(message.text, kSingleFile);
      EXPECT_EQ(message.style, MessageStyle::kCritical);
      EXPECT_EQ(message.title, "Check Data File");
      EXPECT_EQ(session.stop_answer, kStopAnswerBefore);
    }
    // Holds for all the cases, even after a Yes: that answer concerns the other selected files,
    // while this file's scan ends anyway.
    EXPECT_FALSE(session.scan.continue_scan);
    EXPECT_EQ(session.scan.input.is_open(), !c.files_closed);
    EXPECT_EQ(session.output.is_open(), !c.files_closed);
  }
}

}  // namespace
}  // namespace kavu
