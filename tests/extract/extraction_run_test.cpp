// The extraction run over one or several files: the summary, rejected files and their
// answers, Cancel, and the file-system failures the run reports itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/extract/extraction_fixture.h"
#include "tests/fixtures/test_platform.h"
#ifndef _WIN32
#include "tests/fixtures/file_size_limit.h"
#endif

namespace kavu {
namespace {

using namespace fixture;
using CallKind = ScriptedServices::CallKind;

// Starts with a space because the tests put the path of the rejected file in front of it. The
// whole text is compared, so the double space counts too.
const char kContinueQuestion[] =
    " is not a valid Data File.  Do You want to continue with other selected Files";
// The message names the package number, so it matches only the record that NotEnabledCall builds,
// with package 104.
const char kNotEnabled104[] =
    "Pack Message 104 Received. This Feature is not Enabled at Present. Cann't Proceed.";

// Keeps the order of the call log, so the result shows which files had their turn and, as its last
// entry, what the status line was left with.
std::vector<std::string> StatusTexts(const ScriptedServices& ui) {
  std::vector<std::string> texts;
  for (const ScriptedServices::Call& call : ui.calls())
    if (call.kind == CallKind::kSetStatusText) texts.push_back(call.text);
  return texts;
}

// Spells the record out as bytes instead of using RecordBuilder, so a mistake in the builder
// cannot hide one in the decoding. The values are those of TimedCall(7).
TEST(ExtractionRun, TheDocumentedOneRecordFile) {
  FreshProgram program;
  const Bytes file{0x84, 0x19, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x12, 0x3F, 0x64, 0x08, 0x09,
                   0x1E, 0x0E, 0x05, 0x07, 0x00, 0x2C, 0x01, 0x00, 0x65, 0x03, 0x98, 0x7F};
  EXPECT_EQ(program.Extract({program.Input("IA.ICAMA", file)}), ExtractStart::kRan);
  // Nine columns: the four commas after 300 stand for columns this record has no data for. An
  // empty column keeps its comma.
  EXPECT_EQ(program.Output(), "2008-09-30,14:05:07,123,987,300,,,,\r\n");
  // Asserted, not just expected, because the next line takes element 0 of the list.
  ASSERT_EQ(program.ui.messages().size(), 1u);
  const ScriptedServices::Message& summary = program.ui.messages()[0];
  EXPECT_EQ(summary.text, "1 Records Have Been Written from 1 File");
  EXPECT_EQ(summary.style, MessageStyle::kInformation);
  EXPECT_EQ(summary.title, "Extraction Completed");
}

TEST(ExtractionRun, StatusNamesEachFileInTurnAndIsEmptyAfterwards) {
  FreshProgram program;
  const std::string a = program.Input("A", FileOf({TimedCall(1)}));
  const std::string b = program.Input("B", FileOf({TimedCall(2)}));
  program.Extract({a, b});
  // The list is compared whole: one text per file in the order given, then the empty text that
  // clears the line. A second text for the same file would fail as well.
  EXPECT_EQ(StatusTexts(program.ui),
            (std::vector<std::string>{"Processing File  " + a, "Processing File  " + b, ""}));
  EXPECT_EQ(program.ui.progress(ProgressBar::kExtraction), 0);
  EXPECT_FALSE(program.core.extraction_running());
}

// The output holds a line before the run, so a run that opened it only on the first line written
// would leave "old" behind.
TEST(ExtractionRun, AnExistingOutputIsEmptiedEvenWhenNoLineIsWritten) {
  struct Case {
    const char* name;
    Bytes input;
  };
  // The first input does contain a record, but a record without a time gives no line; the second
  // contains no record to decode. Both must end with a count of 0.
  const Case cases[] = {
      {"no record has a time", FileOf({RecordBuilder().NoOwner().Add(CalledNumber("5"))})},
      {"no record at all", FileBuilder().Filler(40).Block(16).bytes()},
  };
  for (const Case& c : cases) {
    FreshProgram program;
    program.Input("out.txt", {'o', 'l', 'd', '\r', '\n'});
    program.Extract({program.Input("IA.ICAMA", c.input)});
    EXPECT_EQ(program.Output(), "") << c.name;
    EXPECT_EQ(program.LastMessage(), "0 Records Have Been Written from 1 File") << c.name;
    EXPECT_EQ(program.ui.progress_values(ProgressBar::kExtraction), (std::vector<double>{100, 0}))
        << c.name << ": the bar of the file is filled after it";
  }
}

// The serial number in slot 0 runs on over the files, so the last line is 60. The line end in
// front of it in the expected suffix rules out a longer number that merely ends in 60.
TEST(ExtractionRun, NoCapOnTheNumberOfFiles) {
  FreshProgram program;
  std::vector<std::string> files;
  for (int i = 0; i < 60; ++i)
    files.push_back(program.Input("F" + std::to_string(i), FileOf({TimedCall(1)})));
  program.Extract(files, Fields({0}));
  EXPECT_EQ(program.LastMessage(), "60 Records Have Been Written from 60 Files");
  EXPECT_TRUE(program.Output().ends_with("\r\n60\r\n"));
}

// Three files of a run, one of them invalid after a first good record.
struct RejectionCase {
  const char* name;
  int invalid;  // index of the invalid file
  Answer answer;
  std::string output;
  // Counts the selected files, not the processed ones: "middle, No" says 3 Files although the
  // third is never started.
  std::string summary;
  // By file index, whether the status line named the file. The rejected file counts as processed,
  // since its first record was already extracted.
  std::vector<bool> processed;
  // How often the bar reached 100. The rejected file's bar is filled after Yes but not after No;
  // for the last file, 3 against 2 is the only difference between the two answers.
  size_t filled_bars;
};

TEST(ExtractionRun, AnInvalidFileAmongSeveralAsksWhetherToContinue) {
  const RejectionCase cases[] = {
      {"middle, Yes",
       1,
       Answer::kYes,
       "1,14:05:00\r\n2,14:05:11\r\n3,14:05:02\r\n",
       "3 Records Have Been Written from 3 Files",
       {true, true, true},
       3},
      {"middle, No",
       1,
       Answer::kNo,
       "1,14:05:00\r\n2,14:05:11\r\n",
       "2 Records Have Been Written from 3 Files",
       {true, true, false},
       1},
      {"last, Yes",
       2,
       Answer::kYes,
       "1,14:05:00\r\n2,14:05:01\r\n3,14:05:12\r\n",
       "3 Records Have Been Written from 3 Files",
       {true, true, true},
       3},
      {"last, No",
       2,
       Answer::kNo,
       "1,14:05:00\r\n2,14:05:01\r\n3,14:05:12\r\n",
       "3 Records Have Been Written from 3 Files",
       {true, true, true},
       2},
  };
  for (const RejectionCase& c : cases) {
    FreshProgram program;
    std::vector<std::string> files;
    for (int i = 0; i < 3; ++i) {
      // The rejected file uses second 10 + i and the others i, so each output line tells which
      // file it came from.
      const Bytes bytes =
          i == c.invalid
              ? FileOf({TimedCall(static_cast<uint8_t>(10 + i)), InvalidCall(), TimedCall(59)})
              : FileOf({TimedCall(static_cast<uint8_t>(i))});
      files.push_back(program.Input("F" + std::to_string(i), bytes));
    }
    // Queued beforehand because the question is asked and answered inside Extract.
    program.ui.QueueAnswers({c.answer});
    program.Extract(files, Fields({0, 2}));

    EXPECT_EQ(program.Output(), c.output) << c.name;
    // The question and the summary. The error message for a single file must not be shown in
    // addition.
    ASSERT_EQ(program.ui.messages().size(), 2u) << c.name;
    const ScriptedServices::Message& question = program.ui.messages()[0];
    EXPECT_EQ(question.text, files[c.invalid] + kContinueQuestion) << c.name;
    EXPECT_EQ(question.style, MessageStyle::kYesNoQuestion) << c.name;
    EXPECT_EQ(question.title, "Check Data File") << c.name;
    EXPECT_EQ(program.LastMessage(), c.summary) << c.name;
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(program.Processed(files[i]), c.processed[i]) << c.name << ", file " << i;
    std::vector<double> bars = program.ui.progress_values(ProgressBar::kExtraction);
    EXPECT_EQ(std::count(bars.begin(), bars.end(), 100.0), c.filled_bars) << c.name;
    EXPECT_EQ(bars.back(), 0) << c.name;
  }
}

TEST(ExtractionRun, InvalidDataInTheOnlyFileShowsTheErrorAndClosesEveryFile) {
  FreshProgram program;
  const std::string input =
      program.Input("IA.ICAMA", FileOf({TimedCall(1), InvalidCall(), TimedCall(2)}));
  // Without this check the closed-file checks at the end would also pass for files that were never
  // opened.
  bool open_during_the_run = false;
  // A pump happens between records, when the output and the input must both be held open. The flag
  // is overwritten at each pump, so the last one decides.
  program.ui.set_pump_hook([&](int) {
    open_during_the_run =
        IsOpenInThisProcess(program.output_path) && program.core.scanner().is_open();
  });
  program.Extract({input}, Fields({0, 2}));
  EXPECT_TRUE(open_during_the_run);
  ASSERT_EQ(program.ui.messages().size(), 2u);
  EXPECT_EQ(program.ui.messages()[0].text, "Invalid DataFile. Cann't Proceed");
  EXPECT_EQ(program.ui.messages()[0].style, MessageStyle::kCritical);
  EXPECT_EQ(program.ui.messages()[0].title, "Check Data File");
  EXPECT_EQ(program.LastMessage(), "1 Records Have Been Written from 1 File");
  EXPECT_EQ(program.Output(), "1,14:05:01\r\n");
  // The program object is still alive here, so both files must be closed by the run itself on its
  // way out, not by a destructor.
  EXPECT_FALSE(IsOpenInThisProcess(program.output_path));
  EXPECT_FALSE(program.core.scanner().is_open());
}

// Every kind of content the run cannot decode takes the invalid-data branch: the question
// among several files, the error alone; the line of the good call before it stays.
TEST(ExtractionRun, UndecodableContentIsInvalidData) {
  struct Case {
    const char* name;
    Bytes after_good_call;
  };
  const Case cases[] = {
      {"invalid package number", InvalidCall()},
      {"block of length 0", FileBuilder().Block(0).Filler(4).bytes()},
      {"record length 0", {0x84, 0x00, 0x80, 0x80, 0x80}},
      {"record too short for its header", {0x84, 0x02, 0x80, 0x80}},
      {"digits beyond the record", RecordBuilder().NoOwner().Add({101, 40, 0x12})},
      {"calling number of length 0", RecordBuilder().NoOwner().Add({142, 0, 0, 0, 0, 0})},
  };
  for (const Case& c : cases) {
    // The undecodable bytes follow a good record, so the failure comes when one line has already
    // been accepted, and that line must survive.
    const Bytes bad = FileBuilder().Record(TimedCall(1)).Raw(c.after_good_call).bytes();
    {
      // The same bytes are run twice, first as one of two files and then alone. Only the number of
      // selected files decides between the question and the error.
      FreshProgram program;
      const std::string first = program.Input("A", bad);
      const std::string second = program.Input("B", FileOf({TimedCall(2)}));
      // No answer is queued, so the reply comes from the scripted services themselves; the second
      // file's line in the output shows that the run went on.
      program.Extract({first, second}, Fields({0, 2}));
      EXPECT_EQ(program.MessageTexts(),
                (std::vector<std::string>{first + kContinueQuestion,
                                          "2 Records Have Been Written from 2 Files"}))
          << c.name;
      EXPECT_EQ(program.Output(), "1,14:05:01\r\n2,14:05:02\r\n") << c.name;
    }
    {
      FreshProgram program;
      program.Extract({program.Input("A", bad)}, Fields({0, 2}));
      EXPECT_EQ(program.MessageTexts(),
                (std::vector<std::string>{"Invalid DataFile. Cann't Proceed",
                                          "1 Records Have Been Written from 1 File"}))
          << c.name << ", alone";
      EXPECT_EQ(program.Output(), "1,14:05:01\r\n") << c.name << ", alone";
    }
  }
}

// Unlike invalid data, this error asks nothing and ends the whole run. The good call before it in
// B keeps its line, C is not started, and the summary still counts three selected files.
TEST(ExtractionRun, APackageNotEnabledEndsTheRunWithTheSummary) {
  FreshProgram program;
  const std::string a = program.Input("A", FileOf({TimedCall(1)}));
  const std::string b = program.Input("B", FileOf({TimedCall(2), NotEnabledCall()}));
  const std::string c = program.Input("C", FileOf({TimedCall(3)}));
  program.Extract({a, b, c}, Fields({0, 2}));
  ASSERT_EQ(program.ui.messages().size(), 2u);
  EXPECT_EQ(program.ui.messages()[0].text, kNotEnabled104);
  EXPECT_EQ(program.ui.messages()[0].style, MessageStyle::kCritical);
  EXPECT_EQ(program.ui.messages()[0].title, "Contact The Programmer");
  EXPECT_EQ(program.LastMessage(), "2 Records Have Been Written from 3 Files");
  EXPECT_EQ(program.Output(), "1,14:05:01\r\n2,14:05:02\r\n");
  EXPECT_FALSE(program.Processed(c));
  // The status line must be cleared on this early end just as after a complete run.
  EXPECT_EQ(StatusTexts(program.ui).back(), "");
}

// The refused record now comes before the timed call, so TimedCall(2) gets no line and the count
// stays at 1. The error must come first and the summary after it.
TEST(ExtractionRun, APackageNotEnabledInTheLastFileStillGivesTheSummary) {
  FreshProgram program;
  const std::string a = program.Input("A", FileOf({TimedCall(1)}));
  const std::string b = program.Input("B", FileOf({NotEnabledCall(), TimedCall(2)}));
  program.Extract({a, b}, Fields({0, 2}));
  EXPECT_EQ(program.MessageTexts(),
            (std::vector<std::string>{kNotEnabled104, "1 Records Have Been Written from 2 Files"}));
  EXPECT_EQ(program.Output(), "1,14:05:01\r\n");
}

// Cancel is clicked from inside PumpEvents, after the line of record `pump` was written.
struct CancelCase {
  const char* name;
  // Counted from 1, with one pump after each record: 2 means that two lines were written when
  // Cancel is clicked.
  int pump;
  Answer answer;
  std::string output;
  std::string summary;
  bool second_file_processed;
  // Every value the bar took, in order. It grows by 25, the size of one record: 26, 51, 76.
  // Records 4 and 5 add nothing, as the Yes at pump 5 shows, so the two values of 100 in the first
  // case belong to the two finished files. The final 0 is the reset.
  std::vector<double> bars;
};

// CancelClicked runs inside the pump, so the run is held between two records. A confirmed Cancel
// keeps the lines written so far and starts no further record.
TEST(ExtractionRun, CancelDuringARun) {
  // In the last case all five lines of the first file are out when Cancel is confirmed. The file
  // still does not get its full bar, and the second file is not begun.
  const CancelCase cases[] = {
      {"No: the run goes on",
       2,
       Answer::kNo,
       "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n",
       "6 Records Have Been Written from 2 Files",
       true,
       {26, 51, 76, 100, 100, 0}},
      {"Yes in the middle of a file",
       2,
       Answer::kYes,
       "1\r\n2\r\n",
       "2 Records Have Been Written from 2 Files",
       false,
       {26, 51, 0}},
      {"Yes after the file's last record",
       5,
       Answer::kYes,
       "1\r\n2\r\n3\r\n4\r\n5\r\n",
       "5 Records Have Been Written from 2 Files",
       false,
       {26, 51, 76, 0}},
  };
  for (const CancelCase& c : cases) {
    FreshProgram program;
    const std::string first = program.Input("A", FileOfCalls(5));  // 125 bytes
    const std::string second = program.Input("B", FileOf({TimedCall(9)}));
    program.ui.QueueAnswers({c.answer});
    program.ui.set_pump_hook([&](int pump) {
      if (pump == c.pump) program.core.CancelClicked();
    });
    program.Extract({first, second}, Fields({0}));

    EXPECT_EQ(program.Output(), c.output) << c.name;
    // The question and the summary, whatever the answer: a cancelled run reports its count like a
    // complete one.
    ASSERT_EQ(program.ui.messages().size(), 2u) << c.name;
    EXPECT_EQ(program.ui.messages()[0].text, "Do you Want to Terminate Extraction") << c.name;
    EXPECT_EQ(program.ui.messages()[0].style, MessageStyle::kYesNoQuestion) << c.name;
    EXPECT_EQ(program.ui.messages()[0].title, "KAVU") << c.name;
    EXPECT_EQ(program.LastMessage(), c.summary) << c.name;
    EXPECT_EQ(program.Processed(second), c.second_file_processed) << c.name;
    EXPECT_EQ(program.ui.progress_values(ProgressBar::kExtraction), c.bars) << c.name;
    EXPECT_EQ(program.ui.status(), "") << c.name;
    EXPECT_FALSE(program.core.extraction_running()) << c.name;
  }
}

// Files without records let no event through of their own: the run pumps between files, and a
// Cancel there asks its question (it does not end the program) and stops as between records.
TEST(ExtractionRun, CancelBetweenFilesWithoutRecords) {
  struct Case {
    const char* name;
    Answer answer;
    bool outside_events;  // a console's Ctrl-C instead of a click
    std::string output;
    std::string summary;
    bool last_file_processed;
  };
  // The empty file is listed twice and each listing counts, hence 4 Files in the summaries.
  const Case cases[] = {
      {"No: the run goes on", Answer::kNo, false, "1\r\n",
       "1 Records Have Been Written from 4 Files", true},
      {"Yes: the files after it are not processed", Answer::kYes, false, "",
       "0 Records Have Been Written from 4 Files", false},
      {"confirmed outside the events", Answer::kNone, true, "",
       "0 Records Have Been Written from 4 Files", false},
  };
  for (const Case& c : cases) {
    FreshProgram program;
    // Neither an empty file nor 40 filler bytes contain a record, so a pump before the last file
    // can only come from between the files.
    const std::string empty = program.Input("empty", {});
    const std::string fillers = program.Input("fillers", FileBuilder().Filler(40).bytes());
    const std::string last = program.Input("last", FileOf({TimedCall(1)}));
    // A Cancel confirmed outside the events asks no question, so a queued answer would have
    // nothing to answer.
    if (c.answer != Answer::kNone) program.ui.QueueAnswers({c.answer});
    program.ui.set_pump_hook([&](int pump) {
      // Acts on the first pump alone. It comes before the last file, the only one with a call, so
      // a confirmed Cancel leaves the output empty.
      if (pump != 1) return;
      if (c.outside_events) {
        program.ui.ConfirmCancelOutsideEvents();
      } else {
        program.core.CancelClicked();
      }
    });
    // CancelClicked on an idle program throws ProgramEnded. That nothing is thrown shows the run
    // still counts as running between two files.
    EXPECT_NO_THROW(program.Extract({empty, fillers, empty, last}, Fields({0}))) << c.name;

    // Rules out that the hook was never reached, in which case nothing would have been cancelled
    // at all.
    EXPECT_GE(program.ui.pumps(), 1) << c.name;
    EXPECT_EQ(program.Output(), c.output) << c.name;
    EXPECT_EQ(program.LastMessage(), c.summary) << c.name;
    EXPECT_EQ(program.Processed(last), c.last_file_processed) << c.name;
    if (!c.outside_events) {
      EXPECT_EQ(program.MessageTexts().front(), "Do you Want to Terminate Extraction") << c.name;
    }
    EXPECT_FALSE(program.core.run_in_progress()) << c.name;
  }
}

// A console's Ctrl-C: the Cancel is already confirmed when the run asks after the events.
TEST(ExtractionRun, ACancelConfirmedOutsideTheEventsStopsTheRunWithoutAQuestion) {
  FreshProgram program;
  const std::string first = program.Input("A", FileOfCalls(5));
  const std::string second = program.Input("B", FileOf({TimedCall(9)}));
  program.ui.set_pump_hook([&](int pump) {
    if (pump == 2) program.ui.ConfirmCancelOutsideEvents();
  });
  program.Extract({first, second}, Fields({0}));
  EXPECT_EQ(program.Output(), "1\r\n2\r\n");
  // The summary alone: a question here would ask for something that is already confirmed.
  EXPECT_EQ(program.MessageTexts(),
            (std::vector<std::string>{"2 Records Have Been Written from 2 Files"}));
  // The run stops at the very pump that brought the confirmation; a third pump would mean that
  // another record was taken first.
  EXPECT_EQ(program.ui.pumps(), 2);
  EXPECT_FALSE(program.Processed(second));
  EXPECT_EQ(program.ui.progress_values(ProgressBar::kExtraction), (std::vector<double>{26, 51, 0}));
  EXPECT_FALSE(program.core.run_in_progress());
}

// The confirmed Cancel belongs to one run. If it stayed set, the second run would stop early and
// its summary would fall short of 6, the 3 calls of a file listed twice.
TEST(ExtractionRun, ACancelledRunDoesNotStopTheNextOne) {
  FreshProgram program;
  const std::string input = program.Input("A", FileOfCalls(3));
  program.ui.QueueAnswers({Answer::kYes});
  program.ui.set_pump_hook([&](int pump) {
    if (pump == 1) program.core.CancelClicked();
  });
  program.Extract({input, input}, Fields({0}));
  // Without the hook nobody clicks Cancel in the second run, so an early stop could only come from
  // what the first one left behind.
  program.ui.set_pump_hook(nullptr);
  program.Extract({input, input}, Fields({0}));
  EXPECT_EQ(program.LastMessage(), "6 Records Have Been Written from 2 Files");
}

// D18: a run starts from empty slots, whatever an earlier run left in them; within a run a
// record without a line still hands its values to the next line.
TEST(ExtractionRun, D18ACancelledRunLeavesNoValueInTheNextRun) {
  FreshProgram program;
  // Without a time the record gives no line of its own, but its connection id 4242 waits for the
  // next line.
  const Bytes untimed_with_connection = RecordBuilder().NoOwner().Add(ConnectionId(4242));
  const std::string first =
      program.Input("A", FileOf({TimedCall(1), untimed_with_connection, TimedCall(2)}));
  const std::string second = program.Input("B", FileOf({TimedCall(3)}));
  program.ui.QueueAnswers({Answer::kYes});
  program.ui.set_pump_hook([&](int pump) {
    if (pump == 2) program.core.CancelClicked();  // after the record without a line
  });
  // Slot 11 prints the connection id alone, so a call without one shows as an empty line.
  program.Extract({first}, Fields({11}));
  // Asserted because the rest depends on it: the run must stop after 4242 was read and before a
  // line used it up.
  ASSERT_EQ(program.Output(), "\r\n");
  program.ui.set_pump_hook(nullptr);

  // The call in B has no connection id, so a value kept from the cancelled run would show as 4242
  // in its only line.
  program.Extract({second}, Fields({11}));
  EXPECT_EQ(program.Output(), "\r\n") << "no connection id of the cancelled run's file";
  // The same file run to its end: the first call prints an empty line, the record without a line
  // stores 4242, and the last call prints it.
  program.Extract({first}, Fields({11}));
  EXPECT_EQ(program.Output(), "\r\n4242\r\n") << "within a run it carries over";
}

// Clicks once before the first run and once after a finished one. The second click would not throw
// if the run left its running state set.
TEST(ExtractionRun, CancelWhileIdleEndsTheProgram) {
  FreshProgram program;
  EXPECT_THROW(program.core.CancelClicked(), ProgramEnded);
  program.Extract({program.Input("A", FileOf({TimedCall(1)}))});
  EXPECT_THROW(program.core.CancelClicked(), ProgramEnded);
  for (const ScriptedServices::Message& message : program.ui.messages())
    EXPECT_NE(message.style, MessageStyle::kYesNoQuestion) << "no question while idle";
}

TEST(ExtractionRun, ExtractClickedDuringARunIsIgnored) {
  FreshProgram program;
  const std::string input = program.Input("A", FileOfCalls(3));
  const std::string other_output = program.dir.path("other.txt");
  // Starts with the value that the test does not expect, so the test fails if the hook never makes
  // the second click.
  ExtractStart second_click = ExtractStart::kRan;
  program.ui.set_pump_hook([&](int pump) {
    if (pump == 1)
      second_click = program.core.ExtractClicked(other_output, Fields({0, 2}), {input});
  });
  program.Extract({input}, Fields({0}));
  EXPECT_EQ(second_click, ExtractStart::kRunning);
  EXPECT_EQ(program.Output(), "1\r\n2\r\n3\r\n") << "the run keeps the fields it started with";
  // The refused click must return before it creates its output, as even an empty file would be
  // found here.
  EXPECT_FALSE(std::filesystem::exists(other_output));
}

TEST(ExtractionRun, AnAnalysisStartedDuringARunIsIgnored) {
  FreshProgram program;
  const std::string input = program.Input("A", FileOfCalls(3));
  const std::string other = program.Input("B", FileOf({TimedCall(9)}));
  program.ui.set_pump_hook([&](int pump) {
    // Analyses another file than the one being extracted, so a mix-up of the two would bring the
    // call with second 9 into the output.
    if (pump == 1) program.core.AnalyseClicked(other);
  });
  program.Extract({input}, Fields({0, 2}));
  EXPECT_EQ(program.Output(), "1,14:05:00\r\n2,14:05:01\r\n3,14:05:02\r\n");
  // The analysis must not fill a single report cell. Together with the complete output this shows
  // that the click changed neither side.
  for (int cell = 0; cell < kReportCellCount; ++cell) EXPECT_EQ(program.ui.report(cell), "");
  EXPECT_EQ(program.MessageTexts(),
            (std::vector<std::string>{"3 Records Have Been Written from 1 File"}));
}

TEST(ExtractionRun, EndingTheProgramDuringARunKeepsEveryWrittenLine) {
  FreshProgram program;
  const std::string input = program.Input("A", FileOfCalls(5));
  program.ui.set_pump_hook([&](int pump) {
    // ProgramEnded is thrown inside the pump and passes through the running extraction up to the
    // test.
    if (pump == 3) program.core.EndProgram();
  });
  EXPECT_THROW(program.Extract({input}, Fields({0})), ProgramEnded);
  // Read while the program object still exists, so the lines must reach the file as the exception
  // leaves the run, not later in a destructor.
  EXPECT_EQ(program.Output(), "1\r\n2\r\n3\r\n");
}

TEST(ExtractionRun, AnOutputThatCannotBeCreatedStartsNoRun) {
  FreshProgram program;
  const Bytes bytes = FileOf({TimedCall(1)});
  const std::string input = program.Input("A", bytes);
  // The folder "missing" is never made, so the output cannot be created in it.
  program.output_path = program.dir.path("missing/out.txt");
  program.Extract({input});
  // Only the error: no summary follows, because no run began. For the same reason the status line
  // is never set, not even to the empty text.
  ASSERT_EQ(program.ui.messages().size(), 1u);
  EXPECT_EQ(program.ui.messages()[0].text, "Cannot create the output file " + program.output_path);
  EXPECT_EQ(program.ui.messages()[0].style, MessageStyle::kCritical);
  EXPECT_EQ(program.ui.messages()[0].title, "ERROR");
  EXPECT_TRUE(StatusTexts(program.ui).empty());
  EXPECT_FALSE(program.core.extraction_running());
}

TEST(ExtractionRun, AnInputThatCannotBeOpenedIsReportedAndTheRunGoesOn) {
  struct Case {
    const char* name;
    const char* bad_name;
  };
  std::vector<Case> cases = {{"missing file", "missing"}, {"a folder", "folder"}};
  // Some users, such as root on Linux, can read a file whatever its rights. For them the locked
  // file would open and this case would fail.
  if (ReadRightsAreEnforced()) cases.push_back({"no right to read", "locked"});
  for (const Case& c : cases) {
    FreshProgram program;
    // The folder and the locked file are made in every case; bad_name then picks one of them or a
    // name that does not exist.
    std::filesystem::create_directory(program.dir.path("folder"));
    std::filesystem::permissions(program.Input("locked", FileOf({TimedCall(3)})),
                                 std::filesystem::perms::none);
    const std::string a = program.Input("A", FileOf({TimedCall(1)}));
    const std::string bad = program.dir.path(c.bad_name);
    const std::string b = program.Input("B", FileOf({TimedCall(2)}));
    program.Extract({a, bad, b}, Fields({0, 2}));
    // An input that cannot be opened asks no question, unlike invalid content. It still counts
    // among the 3 files, and the serial number goes straight from 1 to 2.
    EXPECT_EQ(program.MessageTexts(),
              (std::vector<std::string>{"Cannot open the input file " + bad,
                                        "2 Records Have Been Written from 3 Files"}))
        << c.name;
    EXPECT_EQ(program.ui.messages()[0].title, "ERROR") << c.name;
    EXPECT_EQ(program.Output(), "1,14:05:01\r\n2,14:05:02\r\n") << c.name;
  }
}

TEST(ExtractionRun, AFailedWriteEndsTheRunCountingOnlyLinesThatReachedTheFile) {
  // Opening /dev/full succeeds but writing to it fails as on a full disk, so the error appears
  // only once buffered lines are written out.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  struct Case {
    const char* name;
    int calls;  // enough to overflow the output buffer, or few enough to fail at the last flush
  };
  // 60000 lines of 37 bytes are 2,220,000 bytes, while the single line is just 37.
  const Case cases[] = {{"many lines", 60000}, {"failure at the final flush", 1}};
  for (const Case& c : cases) {
    FreshProgram program;
    program.output_path = "/dev/full";
    const std::string big = program.Input("A", FileOfCalls(c.calls));
    const std::string next = program.Input("B", FileOf({TimedCall(1)}));
    // The single call runs alone, so no later file can force its line out before the end of the
    // run.
    const std::vector<std::string> files =
        c.calls == 1 ? std::vector<std::string>{big} : std::vector<std::string>{big, next};
    program.Extract(files);
    // Lines taken into the buffer do not count until they are in the file, so even the long run
    // reports 0.
    const std::string summary = c.calls == 1 ? "0 Records Have Been Written from 1 File"
                                             : "0 Records Have Been Written from 2 Files";
    EXPECT_EQ(program.MessageTexts(),
              (std::vector<std::string>{"Cannot write to the output file /dev/full", summary}))
        << c.name;
    EXPECT_EQ(program.ui.messages()[0].title, "ERROR") << c.name;
    EXPECT_FALSE(program.Processed(next)) << c.name;
    // At most one pump for each call of the first file; one more would mean that the run went on
    // to the next file.
    EXPECT_LT(program.ui.pumps(), c.calls + 1) << c.name;
    EXPECT_FALSE(IsOpenInThisProcess(program.output_path)) << c.name;
    EXPECT_EQ(program.ui.status(), "") << c.name;
  }
}

#ifndef _WIN32
// (POSIX: a file size limit of the process makes the writes fail.)
TEST(ExtractionRun, AFailedWriteLeavesNoPartLineInTheFile) {
  FreshProgram program;
  // Written before the limit is set: 5000 records of 25 bytes are 125,000 bytes, which the limit
  // would not let the test write either.
  const std::string input = program.Input("A", FileOfCalls(5000));  // 37-byte lines
  {
    // The braces confine the limit to the run, so the reading and checking below happen without
    // it.
    FileSizeLimit limit(100000);
    program.Extract({input});
  }
  const std::string written = program.Output();
  const size_t whole_lines = 100000 / 37;
  EXPECT_EQ(written.size(), whole_lines * 37);
  // The right size alone would not prove that the file stops at a line end.
  EXPECT_TRUE(written.ends_with(",300,,,,\r\n"));
  EXPECT_EQ(program.MessageTexts(),
            (std::vector<std::string>{
                "Cannot write to the output file " + program.output_path,
                std::to_string(whole_lines) + " Records Have Been Written from 1 File"}));
}

TEST(ExtractionRun, AFailedWriteAfterManyShortLinesCountsEachWholeLine) {
  // Only the serial number: the buffer is written out when it holds its most lines, long
  // before it is full; the limit passes in the second write.
  constexpr size_t kLimit = 250000;
  FreshProgram program;
  // With the serial number alone, 60000 lines would take 408,894 bytes, so the limit is certain to
  // be reached during the run.
  const std::string input = program.Input("A", FileOfCalls(60000));
  {
    FileSizeLimit limit(kLimit);
    program.Extract({input}, Fields({0}));
  }
  std::string whole_lines;
  int lines = 0;
  for (std::string line = "1\r\n"; whole_lines.size() + line.size() <= kLimit;
       line = std::to_string(lines + 1) + "\r\n") {
    whole_lines += line;
    ++lines;
  }
  EXPECT_EQ(program.Output(), whole_lines);
  EXPECT_EQ(
      program.MessageTexts(),
      (std::vector<std::string>{"Cannot write to the output file " + program.output_path,
                                std::to_string(lines) + " Records Have Been Written from 1 File"}));
}

#endif  // _WIN32

TEST(ExtractionRun, AStaleNoFromBeforeTheRunDoesNotStopIt) {
  FreshProgram program;
  const std::string a = program.Input("A", FileOf({TimedCall(1)}));
  const std::string b = program.Input("B", FileOf({TimedCall(2)}));
  const std::string invalid = program.Input("bad", FileOf({InvalidCall()}));
  // Meant for the question about the invalid file, which is asked because that run has two files.
  program.ui.QueueAnswers({Answer::kNo});
  program.Extract({invalid, a}, Fields({0}));
  // Asserted because the second run proves something only if the No really ended the first.
  ASSERT_EQ(program.LastMessage(), "0 Records Have Been Written from 2 Files")
      << "the No to the invalid file stopped the run before";
  // Drops the first run's log, so the checks below can only be met by the second run.
  program.ui.ClearLog();
  program.Extract({a, b}, Fields({0}));
  EXPECT_EQ(program.LastMessage(), "2 Records Have Been Written from 2 Files");
  EXPECT_TRUE(program.Processed(b));
}

// The No is now given outside a run, in an analysis. Like an answer from an earlier run, it must
// not count as a stop for the extraction that follows.
TEST(ExtractionRun, AnInvalidFileAnalysedBetweenRunsDoesNotStopTheNext) {
  FreshProgram program;
  const std::string a = program.Input("A", FileOf({TimedCall(1)}));
  const std::string b = program.Input("B", FileOf({TimedCall(2)}));
  const std::string invalid = program.Input("bad", FileOf({InvalidCall()}));
  program.Extract({a, b}, Fields({0}));
  // Gives No to whatever message the analysis shows, without the test having to know how many
  // there are.
  program.ui.set_answer_chooser([](const ScriptedServices::Message&) { return Answer::kNo; });
  program.core.AnalyseClicked(invalid);
  program.ui.ClearLog();
  program.Extract({a, b}, Fields({0}));
  EXPECT_EQ(program.LastMessage(), "2 Records Have Been Written from 2 Files");
  EXPECT_TRUE(program.Processed(b));
}

TEST(ExtractionRun, AnOutputThatIsOneOfTheInputsIsRefusedAndTouchesNothing) {
  struct Case {
    const char* name;
    // A function, because the spelling depends on the temporary folder that each pass makes anew.
    // Lambdas without captures convert to this pointer type.
    std::string (*spell)(const FreshProgram&);
  };
  // Except for the first, the spellings differ from the path of x as text, so comparing strings
  // would not find them. The hard link goes furthest: it is a name of its own, and nothing in its
  // path leads to x.
  const Case cases[] = {
      {"same path", [](const FreshProgram& p) { return p.dir.path("x"); }},
      {"dot folder", [](const FreshProgram& p) { return p.dir.path("./x"); }},
      {"up and back", [](const FreshProgram& p) { return p.dir.path("sub/../x"); }},
      {"doubled slash", [](const FreshProgram& p) { return p.dir.root().string() + "//x"; }},
      {"through the parent",
       [](const FreshProgram& p) {
         // Leaves the folder and enters it again by name: for a root /tmp/t this is /tmp/t/../t/x.
         return p.dir.root().string() + "/../" + p.dir.root().filename().string() + "/x";
       }},
      {"hard link", [](const FreshProgram& p) { return p.dir.path("hard"); }},
#ifdef _WIN32
      {"another case and forward slashes",
       [](const FreshProgram& p) {
         // Changes the case of the file name, the folders and the drive letter; Windows file names
         // ignore case by default.
         std::string path = p.dir.path("X");
         std::replace(path.begin(), path.end(), '\\', '/');
         for (char& c : path) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
         path[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(path[0])));
         return path;  // c:/USERS/.../X
       }},
      {"long path prefix", [](const FreshProgram& p) { return "\\\\?\\" + p.dir.path("x"); }},
#else
      // Windows makes symbolic links for privileged users only.
      {"symbolic link", [](const FreshProgram& p) { return p.dir.path("link"); }},
#endif
  };
  for (const Case& c : cases) {
    FreshProgram program;
    const Bytes bytes = FileOfCalls(3);
    const std::string a = program.Input("A", FileOf({TimedCall(1)}));
    const std::string x = program.Input("x", bytes);
    // Needed for the "up and back" spelling: on POSIX systems sub/../x leads to x only if sub
    // exists.
    std::filesystem::create_directory(program.dir.path("sub"));
#ifndef _WIN32
    std::filesystem::create_symlink(x, program.dir.path("link"));
#endif
    std::filesystem::create_hard_link(x, program.dir.path("hard"));
    program.output_path = c.spell(program);
    // The matching input comes second, so a check made only at each file's turn would come too
    // late: the output would already be emptied and A processed.
    program.Extract({a, x});
    // The error stands alone; a summary after it would mean that a run had started.
    EXPECT_EQ(program.MessageTexts(),
              (std::vector<std::string>{"The output file is one of the input files: " +
                                        program.output_path}))
        << c.name;
    EXPECT_EQ(program.ui.messages()[0].title, "ERROR") << c.name;
    // Opening x as the output would empty it, so its content is compared byte for byte with what
    // was written.
    EXPECT_EQ(ReadFileText(x), std::string(bytes.begin(), bytes.end())) << c.name;
    EXPECT_FALSE(program.Processed(a)) << c.name;
  }
}

}  // namespace
}  // namespace kavu
