// Hostile input: files whose framing or packages are damaged, overrun or cut off. Whatever the
// bytes, an extraction ends with its summary after at most one rejection message, its output
// holds only complete lines and the summary counts exactly them; an analysis ends with its
// report or with a message and ten empty cells, and leaves the file closed.
#include <gtest/gtest.h>

#include <random>

#include "analyse/report_cells.h"
#include "decode/record_decoder.h"
#include "decode/record_scanner.h"
#include "program/program.h"
#include "tests/fixtures/billing_bytes.h"
#include "tests/fixtures/scripted_services.h"
#include "tests/robustness/run_outcome.h"
#include "tests/robustness/sample_files.h"

namespace kavu {
namespace {

using namespace fixture;
using outcome::Lines;
using outcome::MessageTexts;
using outcome::Summary;

struct Extraction {
  std::vector<std::string> messages;
  std::vector<std::string> lines;
};

struct Analysis {
  std::vector<std::string> messages;
  std::vector<std::string> cells;
  bool input_closed = false;
};

// Every box checked but the two trunk groups, which copy raw bytes (CR and LF included) into
// the line: the lines of the output can then be counted exactly.
PrintOptionStates CountableFields() {
  PrintOptionStates states;
  states.fill(CheckState::kChecked);
  states[slot::kOgTgp] = CheckState::kUnchecked;
  states[slot::kIcTgp] = CheckState::kUnchecked;
  return states;
}

// A freshly started program extracts bytes as its only file.
Extraction Extract(const Bytes& bytes, const PrintOptionStates& options = CountableFields()) {
  TempDir dir;
  ScriptedServices ui;
  Program program(ui);
  program.ExtractClicked(dir.path("out.txt"), options, {dir.Write("IA.ICAMA", bytes)});
  return {MessageTexts(ui), Lines(ReadFileText(dir.path("out.txt")))};
}

// A freshly started program analyses bytes.
Analysis Analyse(const Bytes& bytes) {
  TempDir dir;
  ScriptedServices ui;
  Program program(ui);
  program.AnalyseClicked(dir.Write("IA.ICAMA", bytes));
  Analysis a{MessageTexts(ui), {}, !program.scanner().is_open()};
  for (int i = 0; i < kReportCellCount; ++i) a.cells.push_back(ui.report(i));
  return a;
}

bool AllEmpty(const std::vector<std::string>& cells) {
  return std::all_of(cells.begin(), cells.end(), [](const std::string& c) { return c.empty(); });
}

// The summary is the last message, and counts the output's lines, none of them torn.
void ExpectCountedCompleteLines(const Extraction& e) {
  ASSERT_FALSE(e.messages.empty());
  EXPECT_EQ(e.messages.back(), Summary(static_cast<int64_t>(e.lines.size()), 1));
  for (const std::string& line : e.lines) EXPECT_FALSE(line.starts_with("<torn>")) << line;
}

class HostileFileTest : public testing::TestWithParam<sample::HostileFile> {};

}  // namespace

namespace sample {
// A row of the table, as a failing test shows it.
void PrintTo(const HostileFile& file, std::ostream* os) { *os << file.name; }
}  // namespace sample

namespace {

TEST_P(HostileFileTest, ExtractionWritesTheGoodLinesThenRejectsOrEndsQuietly) {
  const sample::HostileFile& f = GetParam();
  const Extraction e = Extract(f.bytes);
  ExpectCountedCompleteLines(e);
  EXPECT_EQ(static_cast<int>(e.lines.size()), f.lines);
  std::vector<std::string> expected;
  if (!f.extract_message.empty()) expected.push_back(f.extract_message);
  expected.push_back(Summary(f.lines, 1));
  EXPECT_EQ(e.messages, expected);
}

TEST_P(HostileFileTest, AnalysisReportsOrShowsOneMessageAndEmptiesTheCells) {
  const sample::HostileFile& f = GetParam();
  const Analysis a = Analyse(f.bytes);
  EXPECT_TRUE(a.input_closed);
  if (f.analyse_message.empty()) {
    EXPECT_TRUE(a.messages.empty());
    EXPECT_EQ(a.cells[kTotalRecords], "   " + std::to_string(f.lines));
  } else {
    EXPECT_EQ(a.messages, std::vector<std::string>{f.analyse_message});
    EXPECT_TRUE(AllEmpty(a.cells));
  }
}

std::string TestName(const testing::TestParamInfo<sample::HostileFile>& info) {
  std::string name;
  for (char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Files, HostileFileTest, testing::ValuesIn(sample::HostileFiles()),
                         TestName);

TEST(HostileInput, RandomBytesGiveCompleteCountedLines) {
  std::mt19937 rng(4242);
  for (int run = 0; run < 60; ++run) {
    Bytes bytes(1 + rng() % 3000);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
    SCOPED_TRACE("run " + std::to_string(run));
    ExpectCountedCompleteLines(Extract(bytes));
    const Analysis a = Analyse(bytes);
    EXPECT_TRUE(a.input_closed);
    EXPECT_TRUE(a.messages.empty() != AllEmpty(a.cells));
  }
}

// The last position of every record of bytes that prints a line (it has a time).
std::vector<int64_t> EndsOfRecordsWithALine(const Bytes& bytes) {
  TempDir dir;
  RecordScanner scanner;
  scanner.Open(dir.Write("IA.ICAMA", bytes));
  std::vector<int64_t> ends;
  while (scanner.FindNextRecord() == ScanResult::kRecord) {
    CallFields fields;
    int offset = 0;
    if (DecodeRecord(scanner.record(), offset, fields).ok() && !fields.IsEmpty(slot::kTime))
      ends.push_back(scanner.file_position() - 1);
  }
  return ends;
}

TEST(HostileInput, SampleCutAtEveryByteKeepsTheLinesOfItsWholeRecords) {
  const Bytes sample = sample::EveryPackageKind();
  const Extraction whole = Extract(sample);
  ASSERT_EQ(whole.messages, std::vector<std::string>{Summary(sample::kEveryKindLines, 1)});
  ASSERT_EQ(whole.lines.size(), static_cast<size_t>(sample::kEveryKindLines));
  const std::vector<int64_t> ends = EndsOfRecordsWithALine(sample);
  ASSERT_EQ(ends.size(), whole.lines.size());

  for (size_t cut = 0; cut <= sample.size(); ++cut) {
    SCOPED_TRACE("cut after byte " + std::to_string(cut));
    const Bytes head(sample.begin(), sample.begin() + static_cast<std::ptrdiff_t>(cut));
    const Extraction e = Extract(head);
    ExpectCountedCompleteLines(e);
    ASSERT_LE(e.messages.size(), 2u);
    const size_t whole_records =
        std::count_if(ends.begin(), ends.end(), [&](int64_t end) { return end <= int64_t(cut); });
    // The records inside the cut print what they print in the whole file; the record that the
    // cut runs through may add one line of its own.
    ASSERT_GE(e.lines.size(), whole_records);
    ASSERT_LE(e.lines.size(), whole_records + 1);
    EXPECT_EQ(outcome::FirstLines(e.lines, whole_records),
              outcome::FirstLines(whole.lines, whole_records));

    const Analysis a = Analyse(head);
    EXPECT_TRUE(a.input_closed);
    EXPECT_TRUE(a.messages.empty() != AllEmpty(a.cells));
  }
}

}  // namespace
}  // namespace kavu
