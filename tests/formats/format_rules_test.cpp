// The rules of a run hold in every format: the same calls and the same summary as the text
// lines, an output that cannot be created or that is one of the inputs refused without
// touching a file, and a failed write that ends the run counting only the calls in the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/extract/extraction_fixture.h"
#include "tests/fixtures/file_size_limit.h"
#include "tests/formats/sqlite_rows.h"

namespace kavu {
namespace {

using namespace fixture;

// The calls in a line format's file (the header left out); -1 when it ends inside a line.
template <int kHeaderLines>
int CallLines(const std::string& path) {
  const std::string text = ReadFileText(path);
  if (!text.empty() && !text.ends_with('\n')) return -1;
  int lines = 0;
  for (const char c : text) lines += c == '\n';
  return lines - kHeaderLines;
}

int CallRows(const std::string& path) {
  const std::vector<SqliteRow> rows = SqliteRows(path, "SELECT count(*) FROM calls");
  return rows.empty() ? -1 : std::stoi(rows[0][0]);
}

struct Format {
  const char* name;
  OutputFormat format;
  int (*calls_in)(const std::string& path);  // the calls that the output holds
};

const Format kFormats[] = {
    {"csv", OutputFormat::kCsv, CallLines<1>},
    {"jsonl", OutputFormat::kJsonLines, CallLines<0>},
    {"sqlite", OutputFormat::kSqlite, CallRows},
};

std::string FormatName(const testing::TestParamInfo<Format>& param) {
  return std::string(param.param.name);
}

class FormatRules : public testing::TestWithParam<Format> {
 protected:
  FormatRules() {
    program_.core.set_output_format(GetParam().format);
    program_.output_path = program_.dir.path(std::string("out.") + GetParam().name);
  }

  FreshProgram program_;
};

TEST_P(FormatRules, TheSummaryCountsTheSameCallsAsTheTextLines) {
  const std::string a = program_.Input("A", FileOf({TimedCall(1), RecordBuilder().Owner("1")}));
  const std::string b = program_.Input("B", FileOfCalls(5));
  program_.Extract({a, b});
  EXPECT_EQ(program_.MessageTexts(),
            (std::vector<std::string>{"6 Records Have Been Written from 2 Files"}));
  EXPECT_EQ(GetParam().calls_in(program_.output_path), 6);
}

TEST_P(FormatRules, AnOutputThatCannotBeCreatedIsRefused) {
  program_.output_path = program_.dir.path("missing/out");
  program_.Extract({program_.Input("A", FileOf({TimedCall(1)}))});
  EXPECT_EQ(program_.MessageTexts(),
            (std::vector<std::string>{"Cannot create the output file " + program_.output_path}));
  EXPECT_EQ(program_.ui.messages()[0].title, "ERROR");
}

TEST_P(FormatRules, AnOutputThatIsAnInputIsRefusedAndLeftAlone) {
  const Bytes bytes = FileOf({TimedCall(1)});
  const std::string input = program_.Input("A", bytes);
  program_.output_path = program_.dir.path(".") + "/A";
  program_.Extract({input});
  EXPECT_EQ(program_.MessageTexts(),
            (std::vector<std::string>{"The output file is one of the input files: " +
                                      program_.output_path}));
  EXPECT_EQ(program_.Output(), std::string(bytes.begin(), bytes.end()));
}

TEST_P(FormatRules, AFailedWriteEndsTheRunCountingOnlyTheCallsInTheFile) {
  const std::string first = program_.Input("A", FileOfCalls(100));
  const std::string big = program_.Input("B", FileOfCalls(60000));
  const std::string last = program_.Input("C", FileOf({TimedCall(1)}));
  {
    FileSizeLimit limit(200000);
    program_.Extract({first, big, last});
  }
  const int calls = GetParam().calls_in(program_.output_path);
  EXPECT_GE(calls, 100) << "the file holds whole calls only, the first file's at least";
  EXPECT_LT(calls, 60100);
  EXPECT_EQ(program_.MessageTexts(),
            (std::vector<std::string>{
                "Cannot write to the output file " + program_.output_path,
                std::to_string(calls) + " Records Have Been Written from 3 Files"}));
  EXPECT_FALSE(program_.Processed(last));
  EXPECT_FALSE(IsOpenInThisProcess(program_.output_path));
  EXPECT_FALSE(std::filesystem::exists(program_.output_path + "-journal"))
      << "no half-written file waits to be taken back";
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, FormatRules, testing::ValuesIn(kFormats), FormatName);

// A format that writes a stream of lines, like the text lines, on a device that takes none.
using LineFormatRules = FormatRules;

TEST_P(LineFormatRules, AFullDeviceEndsTheRunWithNoCallCounted) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  program_.output_path = "/dev/full";
  const std::string big = program_.Input("A", FileOfCalls(60000));
  const std::string next = program_.Input("B", FileOf({TimedCall(1)}));
  program_.Extract({big, next});
  EXPECT_EQ(program_.MessageTexts(),
            (std::vector<std::string>{"Cannot write to the output file /dev/full",
                                      "0 Records Have Been Written from 2 Files"}));
  EXPECT_FALSE(program_.Processed(next));
  EXPECT_FALSE(IsOpenInThisProcess(program_.output_path));
}

INSTANTIATE_TEST_SUITE_P(LineFormats, LineFormatRules, testing::Values(kFormats[0], kFormats[1]),
                         FormatName);

}  // namespace
}  // namespace kavu
