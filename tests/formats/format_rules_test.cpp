// The rules of a run hold in every format: the same calls and the same summary as the text
// lines, an output that cannot be created or that is one of the inputs refused without
// touching a file, and a failed write that ends the run counting only the calls in the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/extract/extraction_fixture.h"
#include "tests/fixtures/file_size_limit.h"

namespace kavu {
namespace {

using namespace fixture;

struct Format {
  const char* name;
  OutputFormat format;
  int header_lines;  // lines before the first call
};

const Format kFormats[] = {
    {"csv", OutputFormat::kCsv, 1},
    {"jsonl", OutputFormat::kJsonLines, 0},
};

// The lines of a line format's file, header included; -1 when it ends inside a line.
int WholeLines(const std::string& text) {
  if (!text.empty() && !text.ends_with('\n')) return -1;
  int lines = 0;
  for (const char c : text) lines += c == '\n';
  return lines;
}

class FormatRules : public testing::TestWithParam<Format> {
 protected:
  FormatRules() { program_.core.set_output_format(GetParam().format); }

  FreshProgram program_;
};

TEST_P(FormatRules, TheSummaryCountsTheSameCallsAsTheTextLines) {
  const std::string a = program_.Input("A", FileOf({TimedCall(1), RecordBuilder().Owner("1")}));
  const std::string b = program_.Input("B", FileOfCalls(5));
  program_.Extract({a, b});
  EXPECT_EQ(program_.MessageTexts(),
            (std::vector<std::string>{"6 Records Have Been Written from 2 Files"}));
  EXPECT_EQ(WholeLines(program_.Output()), GetParam().header_lines + 6);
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

TEST_P(FormatRules, AFullDeviceEndsTheRunWithNoCallCounted) {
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

TEST_P(FormatRules, AFailedWriteCountsOnlyTheCallsThatReachedTheFile) {
  const std::string input = program_.Input("A", FileOfCalls(20000));
  {
    FileSizeLimit limit(200000);
    program_.Extract({input});
  }
  const int lines = WholeLines(program_.Output());
  ASSERT_GT(lines, GetParam().header_lines) << "the file holds whole lines only";
  EXPECT_LT(lines, 20000);
  EXPECT_EQ(program_.MessageTexts(),
            (std::vector<std::string>{"Cannot write to the output file " + program_.output_path,
                                      std::to_string(lines - GetParam().header_lines) +
                                          " Records Have Been Written from 1 File"}));
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, FormatRules, testing::ValuesIn(kFormats),
                         [](const testing::TestParamInfo<Format>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace kavu
