// `kavu-cli analyse FILE`, run as a program: the report on standard output, the messages on
// standard error, and the exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/fixtures/billing_bytes.h"

namespace kavu {
namespace {

using namespace fixture;

// What one run of the program left behind. exit_status stays -1 when std::system reports no normal
// exit, so such a run matches neither the 0 nor the 1 expected below.
struct Outcome {
  int exit_status = -1;
  std::string out;
  std::string err;
};

// Runs kavu-cli analyse with `file` (quoted for the shell), standard input closed.
Outcome RunAnalyse(const TempDir& dir, const std::string& file) {
  const std::string out = dir.path("stdout.txt");
  const std::string err = dir.path("stderr.txt");
  // Single quotes keep blanks in a path together and let an empty `file` arrive as an empty
  // argument; a path must not hold a single quote itself.
  const std::string command = std::string("'") + KAVU_CLI_PATH + "' analyse '" + file + "' <&- >'" +
                              out + "' 2>'" + err + "'";
  const int status = std::system(command.c_str());
  Outcome outcome;
  // std::system gives a wait status, not the exit code, which has to be taken out of it.
  if (WIFEXITED(status)) outcome.exit_status = WEXITSTATUS(status);
  outcome.out = ReadFileText(out);
  outcome.err = ReadFileText(err);
  return outcome;
}

// Day, second and the two numbers vary, the rest is fixed: day 30 and second 9 give 30-09-2008 and
// 14:05:09.
Bytes Call(std::string_view calling, uint8_t day, uint8_t second, std::string_view called) {
  return RecordBuilder()
      .Owner(calling)
      .Add(DateTimeDuration(8, 9, day, 14, 5, second, 60))
      .Add(CalledNumber(called));
}

// First and last go by place in the file, not by date: the last record's 01-09-2008 is earlier
// than the first's 30-09-2008. The record between them appears in no row but counts towards the
// total of 3.
TEST(AnalyseCommand, PrintsTheTenCellsWithTheirCaptions) {
  TempDir dir;
  const std::string file =
      dir.Write("IA.ICAMA", FileBuilder()
                                .Record(Call("123", 30, 9, "987"))
                                .Record(RecordBuilder().NoOwner().Add(Charges(1)))
                                .Record(Call("456", 1, 10, "654"))
                                .bytes());
  const Outcome outcome = RunAnalyse(dir, file);
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(outcome.out,
            "First Record Date: 30-09-2008\n"
            "First Record Time: 14:05:09\n"
            "First Record Calling_Number: 123\n"
            "First Record Called_number: 987\n"
            "Last Record Date: 01-09-2008\n"
            "Last Record Time: 14:05:10\n"
            "Last Record Calling_Number: 456\n"
            "Last Record Called_number: 654\n"
            "Total Records: 3\n"
            "File Size: 0 MB\n");
  EXPECT_EQ(outcome.err, "");
}

TEST(AnalyseCommand, FailureGivesTheMessageAndNoReport) {
  TempDir dir;
  // The temporary files are written while this array is built, so they exist before the loop runs
  // the program.
  const struct {
    const char* name;
    std::string file;
    const char* err;
  } cases[] = {
      {"empty name", "", "ERROR: Please Enter A Valid Input File Name\n"},
      {"missing file", dir.path("absent.ICAMA"), "ERROR: Invalid Data File\n"},
      {"block of length 0", dir.Write("zero.ICAMA", {0x81, 0x00, 0x00}),
       "ERROR: Invalid Data File\n"},
      {"rejected package", dir.Write("bad.ICAMA", RecordBuilder().NoOwner().Add({201, 0})),
       "Check Data File: Invalid DataFile. Cann't Proceed\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = RunAnalyse(dir, c.file);
    EXPECT_EQ(outcome.exit_status, 1);
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_EQ(outcome.out, "");
  }
}

}  // namespace
}  // namespace kavu
