// kavu-cli from the outside: its command line, what it writes where, its messages on
// standard error and its exit status.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/cli_process.h"
#include "tests/fixtures/billing_bytes.h"

namespace kavu {
namespace {

using namespace fixture;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Nine columns: date, time, owner, called number, duration and four empty ones. It is what
// DocumentedRecord must come out as when no field list is given, so the two change together.
const char kDocumentedLine[] = "2008-09-30,14:05:07,123,987,300,,,,\r\n";

// The year is given as 8 and printed as 2008; the last argument of DateTimeDuration, 300, becomes
// the fifth column of kDocumentedLine.
Bytes DocumentedRecord() {
  return RecordBuilder()
      .Owner("123")
      .Add(DateTimeDuration(8, 9, 30, 14, 5, 7, 300))
      .Add(CalledNumber("987"));
}

// Refused as invalid data. Tests use it both bare and wrapped by FileBuilder, and the two uses
// expect different messages.
Bytes InvalidRecord() { return RecordBuilder().NoOwner().Add({50, 0, 0}); }

// Its leading 104 is the number that the "Pack Message 104 Received" message must repeat.
Bytes NotEnabledRecord() { return RecordBuilder().NoOwner().Add({104, 0, 0, 0}); }

TEST(KavuCli, ExtractsTheDocumentedRecordByteForByte) {
  TempDir dir;
  const std::string input = dir.Write("IA.ICAMA", DocumentedRecord());
  const std::string output = dir.path("out.txt");
  const CliResult result = RunCli(dir, {"extract", "-o", output, input});
  EXPECT_EQ(result.status, kExitOk);
  EXPECT_EQ(ReadFileText(output), kDocumentedLine);
  EXPECT_EQ(result.err, "Extraction Completed: 1 Records Have Been Written from 1 File\n");
  // The summary belongs on standard error even when the records go to a file, so standard output
  // stays empty.
  EXPECT_EQ(result.out, "");
}

TEST(KavuCli, WritesToStandardOutputForADashOrNoOutputOption) {
  TempDir dir;
  const std::string input = dir.Write("IA.ICAMA", DocumentedRecord());
  // Both forms must give the same bytes, with the summary kept out of them. The argument count
  // printed on a failure tells the forms apart: 4 with the dash, 2 without the option.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"extract", "-o", "-", input},
        std::vector<std::string>{"extract", input}}) {
    const CliResult result = RunCli(dir, args);
    EXPECT_EQ(result.status, kExitOk) << args.size();
    EXPECT_EQ(result.out, kDocumentedLine) << args.size();
    EXPECT_EQ(result.err, "Extraction Completed: 1 Records Have Been Written from 1 File\n");
  }
}

TEST(KavuCli, RefusesStandardOutputPointedAtAnInputFile) {
  TempDir dir;
  const Bytes record = DocumentedRecord();
  const std::string input = dir.Write("IA.ICAMA", record);
  // Goes through the shell because RunCliWritingTo opens its target with O_TRUNC, which would
  // empty the input before the program even started. The >> redirection leaves the contents in
  // place, so any change to the file is the program's doing.
  const std::string command = std::string(KAVU_CLI_PATH) + " extract '" + input + "' >> '" + input +
                              "' 2>'" + dir.path("err.txt") + "' </dev/null";
  const int status = std::system(command.c_str());
  // std::system returns a wait status, not an exit status, so it has to be decoded with the same
  // macros as waitpid's.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kExitFailed);
  // Neither a truncated nor an extended input would pass: the refusal has to come before the first
  // line is written.
  EXPECT_EQ(ReadFileText(input), std::string(record.begin(), record.end()));
  EXPECT_EQ(ReadFileText(dir.path("err.txt")),
            "ERROR: The output file is one of the input files: " + input + "\n");
}

TEST(KavuCli, FieldListsPrintInAscendingSlotOrder) {
  struct Case {
    const char* fields;
    const char* line;
  };
  // The order and the number of columns come from the slots, not from the order of the list.
  // "19,0,18,2" prints slots 0, 2, 18 and 19: the 1, the time and two empty columns, so
  // "1,14:05:07,,". "none" prints the same as "0", and "all" prints the twenty slots 0 to 19.
  const Case cases[] = {
      {"11,1,5", "2008-09-30,300,42\r\n"},
      {"5,11,1", "2008-09-30,300,42\r\n"},
      {"4", "987\r\n"},
      {"none", "1\r\n"},
      {"0", "1\r\n"},
      {"all", "1,2008-09-30,14:05:07,123,987,300,,,,,,42,,,,,,,,\r\n"},
      {"19,0,18,2", "1,14:05:07,,\r\n"},
  };
  TempDir dir;
  // The connection id fills slot 11, a column outside the default line, so that the lists have a
  // value beyond slot 5 to place.
  const std::string input =
      dir.Write("IA.ICAMA", RecordBuilder()
                                .Owner("123")
                                .Add(DateTimeDuration(8, 9, 30, 14, 5, 7, 300))
                                .Add(CalledNumber("987"))
                                .Add(ConnectionId(42)));
  for (const Case& c : cases) {
    const CliResult result = RunCli(dir, {"extract", "-f", c.fields, input});
    EXPECT_EQ(result.status, kExitOk) << c.fields;
    EXPECT_EQ(result.out, c.line) << c.fields;
  }
}

TEST(KavuCli, UsageErrorsExitWithTwoAndRunNothing) {
  TempDir dir;
  const std::string input = dir.Write("IA.ICAMA", DocumentedRecord());
  const std::string output = dir.path("out.txt");
  // The cases cover a missing or unknown command, a missing FILE, an option without its value, bad
  // option values and one FILE too many. The number 20 is the first past the last slot, 19;
  // "all,1" shows that "all" cannot be part of a list.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"extract"},
      {"extract", "-o", output},
      {"extract", input, "-o"},
      {"extract", "-o", output, "-f", "20", input},
      {"extract", "-o", output, "-f", "-1", input},
      {"extract", "-o", output, "-f", "1,,2", input},
      {"extract", "-o", output, "-f", "1,", input},
      {"extract", "-o", output, "-f", "x", input},
      {"extract", "-o", output, "-f", "", input},
      {"extract", "-o", output, "-f", "all,1", input},
      {"extract", "-o", output, "-f", " 1", input},
      {"extract", "-o", output, "--on-invalid", "maybe", input},
      {"extract", "-o", output, "--bogus", input},
      {"analyse"},
      {"analyse", input, input},
  };
  for (const std::vector<std::string>& args : cases) {
    std::string line;
    // The brackets keep an empty argument visible in a failure message: an empty field list shows
    // up as "[-f][]".
    for (const std::string& arg : args) line += "[" + arg + "]";
    const CliResult result = RunCli(dir, args);
    EXPECT_EQ(result.status, kExitUsage) << line;
    EXPECT_NE(result.err.find("usage: kavu-cli"), std::string::npos) << line;
    EXPECT_EQ(result.out, "") << line;
    // Arguments have to be checked before the output is opened. The cases share this path, so one
    // that created the file would make the cases after it fail here too.
    EXPECT_FALSE(std::filesystem::exists(output)) << line;
  }
}

// "--" ends the options of every command: what follows is a FILE, as without it.
TEST(KavuCli, EveryCommandTakesItsFilesAfterADoubleDash) {
  TempDir dir;
  const std::string input = dir.Write("IA.ICAMA", DocumentedRecord());
  // The run without the dashes serves as the reference, so the test needs no knowledge of what
  // each command prints. Its own status is checked as well, since two failing runs could also
  // print the same.
  for (const std::string command : {"extract", "analyse", "traffic"}) {
    const CliResult plain = RunCli(dir, {command, input});
    const CliResult after_dashes = RunCli(dir, {command, "--", input});
    EXPECT_EQ(plain.status, kExitOk) << command << ": " << plain.err;
    EXPECT_EQ(after_dashes.status, kExitOk) << command << ": " << after_dashes.err;
    EXPECT_EQ(after_dashes.out, plain.out) << command;
  }
  // The dashes do not relax the count of files: analyse still refuses two, and traffic still
  // refuses none, even with a valid option before the dashes.
  const CliResult two_files = RunCli(dir, {"analyse", "--", input, input});
  EXPECT_EQ(two_files.status, kExitUsage);
  const CliResult no_file = RunCli(dir, {"traffic", "--bucket", "1h", "--"});
  EXPECT_EQ(no_file.status, kExitUsage);
}

TEST(KavuCli, HelpAndVersionSucceed) {
  TempDir dir;
  const CliResult help = RunCli(dir, {"--help"});
  EXPECT_EQ(help.status, kExitOk);
  // Help that was asked for goes to standard output with status 0, whereas a usage error prints
  // its usage text on standard error with status 2.
  EXPECT_NE(help.out.find("kavu-cli extract [-o OUT]"), std::string::npos);
  const CliResult version = RunCli(dir, {"--version"});
  EXPECT_EQ(version.status, kExitOk);
  EXPECT_EQ(version.out, "kavu-cli 2.2\n");
}

// Standard output on a full device: what was meant for it is lost, so the command fails with a
// message said once, except where it writes nothing there (a usage error, an extraction into a
// file).
TEST(KavuCli, StandardOutputThatCannotBeWrittenIsAFailure) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  // The end of the message is the system's text for ENOSPC, the error that writes to /dev/full
  // give.
  constexpr char kLost[] = "kavu-cli: cannot write to standard output: No space left on device\n";
  TempDir dir;
  const std::string input = dir.Write("IA.ICAMA", DocumentedRecord());
  // Calls a day apart: a table of a bucket a minute, larger than standard output's buffer, so
  // that the write fails part-way.
  const std::string day = dir.Write(
      "day", FileBuilder()
                 .Record(RecordBuilder().Owner("1").Add(DateTimeDuration(8, 9, 30, 14, 5, 7, 9)))
                 .Record(RecordBuilder().Owner("1").Add(DateTimeDuration(8, 10, 1, 14, 5, 7, 9)))
                 .bytes());
  const std::vector<std::string> day_table = {"traffic", "--bucket", "1m", "--format", "csv", day};
  // Guards the premise of the "larger than the buffer" case: were the table to shrink, that case
  // would quietly become a repeat of the small traffic one.
  ASSERT_GT(RunCli(dir, day_table).out.size(), size_t{2} * BUFSIZ);
  const std::string output = dir.path("out.txt");
  // The rows with kLost must use that very array, because the loop below compares the pointer to
  // choose its check. The usage error keeps status 2, since it prints nothing on standard output,
  // and extraction to standard output reports the loss in its own words, naming the output "-".
  const Case cases[] = {
      {"analyse", {"analyse", input}, kExitFailed, kLost},
      {"--help", {"--help"}, kExitFailed, kLost},
      {"--version", {"--version"}, kExitFailed, kLost},
      {"traffic", {"traffic", input}, kExitFailed, kLost},
      {"traffic larger than the buffer", day_table, kExitFailed, kLost},
      {"usage error", {"extract"}, kExitUsage, "usage: kavu-cli"},
      {"extract to standard output",
       {"extract", input},
       kExitFailed,
       "Cannot write to the output file -"},
      {"extract to a file", {"extract", "-o", output, input}, kExitOk, " Records Have Been"},
  };
  for (const Case& c : cases) {
    const CliResult result = RunCliWritingTo(dir, c.args, "/dev/full");
    EXPECT_EQ(result.status, c.status) << c.name;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.name << ": " << result.err;
    const size_t lost = result.err.find("cannot write to standard output");
    if (c.message == kLost) {
      // The first and the last occurrence being at the same place means that the message appears
      // exactly once. Were it absent, both would be npos and equal, but the check for c.message
      // above has then already failed.
      EXPECT_EQ(lost, result.err.rfind("cannot write to standard output")) << c.name;
    } else {
      EXPECT_EQ(lost, std::string::npos) << c.name << ": " << result.err;
    }
  }
  // A full standard output must not harm an extraction that goes to a file.
  EXPECT_EQ(ReadFileText(output), kDocumentedLine);
}

TEST(KavuCli, AnEmptyOutputNameIsRefused) {
  TempDir dir;
  const std::string input = dir.Write("IA.ICAMA", DocumentedRecord());
  // An empty name is a value given, not a missing one, so the status is 1 and not the 2 of a usage
  // error. It is not taken for "-" either: no record reaches standard output.
  const CliResult result = RunCli(dir, {"extract", "-o", "", input});
  EXPECT_EQ(result.status, kExitFailed);
  EXPECT_EQ(result.err, "Data Missing: Please Enter a Valid Output File Name\n");
  EXPECT_EQ(result.out, "");
}

TEST(KavuCli, OnInvalidAnswersTheContinueQuestion) {
  struct Case {
    std::vector<std::string> option;
    const char* answer;
    std::string lines;
    const char* summary;
  };
  TempDir dir;
  const std::string bad = dir.Write("bad", FileBuilder().Record(InvalidRecord()).bytes());
  const std::string good = dir.Write("good", DocumentedRecord());
  // Giving no option must act like "continue". With "stop" the good file is not extracted, yet the
  // summary still says 2 Files, as it counts the files selected.
  const Case cases[] = {
      {{}, "yes", kDocumentedLine, "1 Records Have Been Written from 2 Files"},
      {{"--on-invalid", "continue"},
       "yes",
       kDocumentedLine,
       "1 Records Have Been Written from 2 Files"},
      {{"--on-invalid", "stop"}, "no", "", "0 Records Have Been Written from 2 Files"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"extract"};
    args.insert(args.end(), c.option.begin(), c.option.end());
    // The bad file has to come first: the line of the good one then shows whether the run went on
    // after the question.
    args.insert(args.end(), {bad, good});
    const CliResult result = RunCli(dir, args);
    // Even when the run continues and writes its line, one rejected file is enough for status 1.
    EXPECT_EQ(result.status, kExitFailed) << c.answer;
    EXPECT_EQ(result.out, c.lines) << c.answer;
    EXPECT_EQ(result.err, "Check Data File: " + bad +
                              " is not a valid Data File.  Do You want to continue with other "
                              "selected Files? " +
                              c.answer + "\nExtraction Completed: " + c.summary + "\n")
        << c.answer;
  }
}

TEST(KavuCli, ExitStatusIsOneOnAnyRejectionOrFailure) {
  struct Case {
    const char* name;
    std::vector<std::string> args;  // after "extract"
    int status;
    std::string message;  // the first line on standard error
  };
  TempDir dir;
  const std::string good = dir.Write("good", DocumentedRecord());
  const std::string bad = dir.Write("bad", InvalidRecord());
  const std::string not_enabled = dir.Write("off", NotEnabledRecord());
  // A valid record without a date and time yields no line, which is no failure: the status stays 0
  // with 0 records in the summary.
  const std::string no_time = dir.Write("no-time", RecordBuilder().Owner("1"));
  const std::string out = dir.path("out.txt");
  const std::string missing = dir.path("missing");
  const std::string nowhere = dir.path("missing/out.txt");
  // On a system without /dev/full the last case falls back to the ordinary output file, and its
  // expected status and message below switch to those of a clean run.
  const std::string full = std::filesystem::exists("/dev/full") ? "/dev/full" : out;
  const std::vector<Case> cases = {
      {"clean",
       {"-o", out, good},
       kExitOk,
       "Extraction Completed: 1 Records Have Been Written from 1 File"},
      {"no line written",
       {"-o", out, no_time},
       kExitOk,
       "Extraction Completed: 0 Records Have Been Written from 1 File"},
      {"invalid data",
       {"-o", out, bad},
       kExitFailed,
       "Check Data File: Invalid DataFile. Cann't Proceed"},
      {"not enabled",
       {"-o", out, not_enabled, good},
       kExitFailed,
       "Contact The Programmer: Pack Message 104 Received. This Feature is not Enabled at "
       "Present. Cann't Proceed."},
      {"input cannot be opened",
       {"-o", out, missing, good},
       kExitFailed,
       "ERROR: Cannot open the input file " + missing},
      {"output cannot be created",
       {"-o", nowhere, good},
       kExitFailed,
       "ERROR: Cannot create the output file " + nowhere},
      {"output is an input",
       {"-o", good, good},
       kExitFailed,
       "ERROR: The output file is one of the input files: " + good},
      {"output cannot be written",
       {"-o", full, good},
       full == out ? kExitOk : kExitFailed,
       full == out ? "Extraction Completed: 1 Records Have Been Written from 1 File"
                   : "ERROR: Cannot write to the output file /dev/full"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"extract"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliResult result = RunCli(dir, args);
    EXPECT_EQ(result.status, c.status) << c.name;
    // Compares the first line alone, as more may follow it. If there is no newline, find gives
    // npos and substr keeps the whole text.
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')), c.message) << c.name;
  }
  // The "output is an input" case names this file as its output; comparing it with a freshly
  // written copy shows that the refusal came before any truncation.
  EXPECT_EQ(ReadFileText(good), ReadFileText(dir.Write("copy", DocumentedRecord())))
      << "the input named as output is untouched";
}

// Ctrl-C while a large file is extracted: a confirmed Cancel. The lines written so far stay
// whole, the summary counts them, the exit status is 1. When the program ends before the
// signal can reach it, the complete output is accepted instead.
TEST(KavuCli, CtrlCStopsTheRunKeepingWholeLines) {
  constexpr int kCalls = 200000;  // 5 MB of input
  TempDir dir;
  FileBuilder file;
  std::string all_lines;
  for (int i = 0; i < kCalls; ++i) {
    // The seconds run from 0 to 59 and start again, so neighbouring lines differ and a dropped or
    // repeated line shows up in the comparison. The expected text pads them to two digits: call 67
    // has second 7 and prints 14:05:07.
    const uint8_t second = static_cast<uint8_t>(i % 60);
    file.Record(RecordBuilder().Owner("123").Add(DateTimeDuration(8, 9, 30, 14, 5, second, 300)));
    all_lines += "2008-09-30,14:05:" + std::string(second < 10 ? "0" : "") +
                 std::to_string(second) + ",123,,300,,,,\r\n";
  }
  const std::string input = dir.Write("IA.ICAMA", file.bytes());
  const std::string output = dir.path("out.txt");

  CliProcess cli(dir, {"extract", "-o", output, input});
  // The output file is created after the program has taken over Ctrl-C.
  bool signalled = false;
  // Finished reaps the program when it has ended. While it returns false the process id still
  // belongs to the program, so the signal below cannot reach an unrelated process.
  while (!cli.Finished()) {
    if (std::filesystem::exists(output)) {
      ::kill(cli.pid(), SIGINT);
      signalled = true;
      break;
    }
    ::usleep(200);
  }
  const CliResult result = cli.Wait();
  const std::string written = ReadFileText(output);
  // Collect gives -1 when the program did not exit by itself, which here would mean that SIGINT
  // ended it instead of being handled.
  ASSERT_NE(result.status, -1) << "the program must not die of the signal";
  // The signal may arrive too late to cancel anything, or not be sent at all. Status 0 therefore
  // demands the complete output, and a shortened file with status 0 fails.
  if (result.status == kExitOk) {
    EXPECT_EQ(written, all_lines) << "signalled: " << signalled;
    return;
  }
  // Without the signal nothing in this run may fail, so status 1 is accepted only after it was
  // sent.
  EXPECT_TRUE(signalled);
  EXPECT_EQ(result.status, kExitFailed);
  ASSERT_LE(written.size(), all_lines.size());
  // The output has to be a prefix of the expected text; together with the check of its ending
  // below, this rules out a line cut in the middle.
  EXPECT_EQ(written, all_lines.substr(0, written.size())) << "every line written is whole";
  // The cancel can come before the first line is written, and an empty file is then a correct
  // result that the check of the ending would reject.
  if (!written.empty()) {
    EXPECT_TRUE(written.ends_with("\r\n"));
  }
  // Each expected line holds a single newline, at its end, so counting newlines counts lines. The
  // summary must give this number, not the number of records read or still waiting to be written.
  size_t lines = 0;
  for (size_t at = written.find('\n'); at != std::string::npos; at = written.find('\n', at + 1))
    ++lines;
  EXPECT_EQ(result.err, "Extraction Completed: " + std::to_string(lines) +
                            " Records Have Been Written from 1 File\n");
}

TEST(KavuCli, AnalysePrintsTheReportCells) {
  TempDir dir;
  const std::string input = dir.Write("IA.ICAMA", DocumentedRecord());
  const CliResult result = RunCli(dir, {"analyse", input});
  EXPECT_EQ(result.status, kExitOk);
  // The only record is both the first and the last, so its cells appear twice. Dates are day first
  // here, unlike the year-first ones of extract, and a file of a few bytes shows as 0 MB.
  EXPECT_EQ(result.out,
            "First Record Date: 30-09-2008\n"
            "First Record Time: 14:05:07\n"
            "First Record Calling_Number: 123\n"
            "First Record Called_number: 987\n"
            "Last Record Date: 30-09-2008\n"
            "Last Record Time: 14:05:07\n"
            "Last Record Calling_Number: 123\n"
            "Last Record Called_number: 987\n"
            "Total Records: 1\n"
            "File Size: 0 MB\n");
}

TEST(KavuCli, AnalyseFailuresPrintNoReport) {
  struct Case {
    const char* name;
    std::string file;
  };
  TempDir dir;
  // The empty name is still one FILE argument, so it counts as a failure with status 1, not as the
  // usage error that analyse gives without any argument.
  const Case cases[] = {
      {"empty name", ""},
      {"invalid data", dir.Write("bad", InvalidRecord())},
      {"missing file", dir.path("missing")},
  };
  for (const Case& c : cases) {
    const CliResult result = RunCli(dir, {"analyse", c.file});
    EXPECT_EQ(result.status, kExitFailed) << c.name;
    // Nothing of the report may appear before the failure is known. The wording on standard error
    // is left open; it just must not be empty.
    EXPECT_EQ(result.out, "") << c.name;
    EXPECT_NE(result.err, "") << c.name;
  }
}

}  // namespace
}  // namespace kavu
