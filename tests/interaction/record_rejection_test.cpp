// Rejecting a record: the message the user sees (text, style, title) and what it tells the
// caller to do, then, through the program, what the extraction run and the analyser make of
// it: where the answer goes, which files get closed, and that the scan of the file stops.
#include "interaction/record_rejection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "program/program.h"
#include "tests/fixtures/billing_bytes.h"
#include "tests/fixtures/scripted_services.h"

namespace kavu {
namespace {

using namespace fixture;

constexpr std::string_view kQuestionTail =
    " is not a valid Data File.  Do You want to continue with other selected Files";
constexpr std::string_view kSingleFile = "Invalid DataFile. Cann't Proceed";
constexpr std::string_view kCurrentFile = "/data/IA.ICAMA";

std::string NotEnabledText(int package) {
  return "Pack Message " + std::to_string(package) +
         " Received. This Feature is not Enabled at Present. Cann't Proceed.";
}

enum class Shown { kQuestion, kInvalidDataFile, kNotEnabled };

struct RejectionCase {
  std::string name;
  DecodeOutcome outcome;
  RejectionWording wording;
  Answer answer;  // to the Yes/No question
  Shown shown;
};

TEST(ShowRejection, ShowsTheMessageOfItsBranch) {
  const auto several = RejectionWording::kSeveralFiles;
  const auto single = RejectionWording::kSingleFile;
  const RejectionCase cases[] = {
      {"InvalidAmongSeveralAnswerNo",
       {Verdict::kInvalidPackage, 99},
       several,
       Answer::kNo,
       Shown::kQuestion},
      {"InvalidAmongSeveralAnswerYes",
       {Verdict::kInvalidPackage, 201},
       several,
       Answer::kYes,
       Shown::kQuestion},
      {"ReadOutsideTheRecordAmongSeveral",
       {Verdict::kOutsideRecordOrZeroLength, 101},
       several,
       Answer::kNo,
       Shown::kQuestion},
      {"InvalidFramingAmongSeveral",
       {Verdict::kZeroLengthFraming, 0},
       several,
       Answer::kYes,
       Shown::kQuestion},
      {"InvalidWithOneFile",
       {Verdict::kInvalidPackage, 0},
       single,
       Answer::kNone,
       Shown::kInvalidDataFile},
      {"InvalidOfTheHighestNumberWithOneFile",
       {Verdict::kInvalidPackage, 255},
       single,
       Answer::kNone,
       Shown::kInvalidDataFile},
      {"OutsideTheRecordWithOneFile",
       {Verdict::kOutsideRecordOrZeroLength, 0},
       single,
       Answer::kNone,
       Shown::kInvalidDataFile},
      {"NotEnabledAmongSeveral",
       {Verdict::kPackageNotEnabled, 104},
       several,
       Answer::kNone,
       Shown::kNotEnabled},
      {"NotEnabledWithOneFile",
       {Verdict::kPackageNotEnabled, 200},
       single,
       Answer::kNone,
       Shown::kNotEnabled},
  };
  for (const RejectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServices ui;
    if (c.shown == Shown::kQuestion) ui.QueueAnswers({c.answer});

    const RejectionOutcome outcome = ShowRejection(ui, c.outcome, c.wording, kCurrentFile);

    ASSERT_EQ(ui.messages().size(), 1u);
    const ScriptedServices::Message& message = ui.messages()[0];
    switch (c.shown) {
      case Shown::kQuestion:
        EXPECT_EQ(message.text, std::string(kCurrentFile) + std::string(kQuestionTail));
        EXPECT_EQ(message.style, MessageStyle::kYesNoQuestion);
        EXPECT_EQ(message.title, "Check Data File");
        break;
      case Shown::kInvalidDataFile:
        EXPECT_EQ(message.text, kSingleFile);
        EXPECT_EQ(message.style, MessageStyle::kCritical);
        EXPECT_EQ(message.title, "Check Data File");
        break;
      case Shown::kNotEnabled:
        EXPECT_EQ(message.text, NotEnabledText(c.outcome.package));
        EXPECT_EQ(message.style, MessageStyle::kCritical);
        EXPECT_EQ(message.title, "Contact The Programmer");
        break;
    }
    // Only the question leaves the files open, and only its answer is handed on.
    EXPECT_EQ(outcome.close_all_files, c.shown != Shown::kQuestion);
    EXPECT_EQ(outcome.answer, c.answer);
  }
}

// A call with a time, and the line the default selection writes for it.
const Bytes& GoodCall() {
  static const Bytes call = RecordBuilder()
                                .Owner("123")
                                .Add(DateTimeDuration(8, 9, 30, 14, 5, 7, 300))
                                .Add(CalledNumber("987"));
  return call;
}
constexpr std::string_view kGoodLine = "2008-09-30,14:05:07,123,987,300,,,,\r\n";

// A file whose second record is rejected, with a good call before and after it.
Bytes RejectedBetweenGoodCalls(const Bytes& rejected) {
  return FileBuilder().Record(GoodCall()).Raw(rejected).Record(GoodCall()).bytes();
}

// A record whose packages begin with package: a byte follows it, since the byte at
// RecordLength is never a package number.
Bytes RecordOfPackage(const Bytes& package) {
  return RecordBuilder().NoOwner().Add(package).Add({0});
}

std::vector<std::string> MessageTexts(const ScriptedServices& ui) {
  std::vector<std::string> texts;
  for (const ScriptedServices::Message& message : ui.messages()) texts.push_back(message.text);
  return texts;
}

std::string Lines(int count) {
  std::string lines;
  for (int i = 0; i < count; ++i) lines += kGoodLine;
  return lines;
}

struct RunCase {
  std::string name;
  Bytes first_file;
  int more_files;  // files of one good call each after the first
  Answer answer;   // to the question about the first file; kNone when none is asked
  std::vector<std::string> messages;  // after the question
  int lines;
};

TEST(RecordRejection, EndsTheExtractionOfTheFileAndClosesWhatItsBranchCloses) {
  const Bytes invalid = RejectedBetweenGoodCalls(RecordOfPackage({99}));
  const RunCase cases[] = {
      // No stops the run: the files after it are not extracted.
      {"InvalidAmongThreeFilesAnswerNo",
       invalid,
       2,
       Answer::kNo,
       {"1 Records Have Been Written from 3 Files"},
       1},
      // Yes goes on with the next file, into the output that stayed open; the rest of the
      // rejected file is not extracted.
      {"InvalidAmongTwoFilesAnswerYes",
       invalid,
       1,
       Answer::kYes,
       {"2 Records Have Been Written from 2 Files"},
       2},
      {"ReadOutsideTheRecordAmongSeveral",
       RejectedBetweenGoodCalls(RecordOfPackage({101, 0x1F, 0x12})),
       2,
       Answer::kNo,
       {"1 Records Have Been Written from 3 Files"},
       1},
      {"InvalidFramingAmongSeveral",
       RejectedBetweenGoodCalls({0x84, 0x00, 0x80}),
       1,
       Answer::kYes,
       {"2 Records Have Been Written from 2 Files"},
       2},
      {"InvalidWithOneFile",
       invalid,
       0,
       Answer::kNone,
       {std::string(kSingleFile), "1 Records Have Been Written from 1 File"},
       1},
      {"OutsideTheRecordWithOneFile",
       RejectedBetweenGoodCalls(RecordOfPackage({101, 0x1F, 0x12})),
       0,
       Answer::kNone,
       {std::string(kSingleFile), "1 Records Have Been Written from 1 File"},
       1},
      // Every file is closed: the files after it are not extracted.
      {"NotEnabledAmongSeveral",
       RejectedBetweenGoodCalls(RecordOfPackage({104})),
       2,
       Answer::kNone,
       {NotEnabledText(104), "1 Records Have Been Written from 3 Files"},
       1},
      {"NotEnabledWithOneFile",
       RejectedBetweenGoodCalls(RecordOfPackage({200})),
       0,
       Answer::kNone,
       {NotEnabledText(200), "1 Records Have Been Written from 1 File"},
       1},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ScriptedServices ui;
    Program program(ui);
    std::vector<std::string> inputs = {dir.Write("IA.ICAMA", c.first_file)};
    for (int i = 0; i < c.more_files; ++i)
      inputs.push_back(dir.Write("MORE" + std::to_string(i), GoodCall()));
    if (c.answer != Answer::kNone) ui.QueueAnswers({c.answer});

    program.ExtractClicked(dir.path("out.txt"), DefaultPrintOptionStates(), inputs);

    std::vector<std::string> expected;
    if (c.answer != Answer::kNone) expected.push_back(inputs[0] + std::string(kQuestionTail));
    expected.insert(expected.end(), c.messages.begin(), c.messages.end());
    EXPECT_EQ(MessageTexts(ui), expected);
    EXPECT_EQ(ReadFileText(dir.path("out.txt")), Lines(c.lines));
    EXPECT_FALSE(program.scanner().is_open());
    EXPECT_FALSE(program.run_in_progress());
  }
}

// A rejection needs a run with at least one input file, and no run starts without one.
TEST(RecordRejection, NoRunStartsBeforeFilesAreSelected) {
  TempDir dir;
  ScriptedServices ui;
  Program program(ui);
  EXPECT_EQ(program.ExtractClicked(dir.path("out.txt"), DefaultPrintOptionStates(), {}),
            ExtractStart::kNoInputFile);
  EXPECT_EQ(
      MessageTexts(ui),
      std::vector<std::string>{"Please Select Atleast one file in the File List Box to Proceed"});
  EXPECT_FALSE(std::filesystem::exists(dir.path("out.txt")));
}

// The analyser always uses the single-file wording, also after an extraction of several
// files, and closes the file it analysed.
TEST(RecordRejection, EndsTheAnalysisOfTheFileInTheSingleFileWording) {
  const std::pair<Bytes, std::string> cases[] = {
      {RecordOfPackage({7}), std::string(kSingleFile)},
      {RecordOfPackage({104}), NotEnabledText(104)},
  };
  for (const auto& [last_record, message] : cases) {
    SCOPED_TRACE(message);
    TempDir dir;
    ScriptedServices ui;
    Program program(ui);
    const std::vector<std::string> inputs = {dir.Write("A", GoodCall()), dir.Write("B", GoodCall()),
                                             dir.Write("C", GoodCall())};
    program.ExtractClicked(dir.path("out.txt"), DefaultPrintOptionStates(), inputs);
    ui.ClearLog();

    const std::string analysed =
        dir.Write("IA.ICAMA", FileBuilder().Record(GoodCall()).Record(last_record).bytes());
    program.AnalyseClicked(analysed);

    EXPECT_EQ(MessageTexts(ui), std::vector<std::string>{message});
    EXPECT_FALSE(program.scanner().continue_scan());
    EXPECT_FALSE(program.scanner().is_open());
  }
}

}  // namespace
}  // namespace kavu
