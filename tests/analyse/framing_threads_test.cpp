// The analysis of a file framed on threads of its own (ParallelFramer) against the analysis
// that frames it on its own thread: the same cells, messages, progress values and scanner
// state, for any number of threads and any chunk size, where the chunks cut records, fillers
// and blocks, where a block reaches over several chunks, and where damage, a probe past the
// end of the file or a record cut by it ends the framing.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "tests/analyse/analyser_harness.h"
#include "tools/billing_generator.h"

namespace kavu::analyser_test {
namespace {

struct Analysed {
  Cells cells;
  std::vector<std::string> messages;
  std::vector<double> progress;
  ScanPoint point;
  int64_t record_position = 0;
  bool end_of_input = false;
  bool continue_scan = false;
};

Analysed AnalyseWith(const std::string& path, int bar_max, const FramingThreads& framing) {
  ScriptedServices ui;
  ui.set_progress_max(ProgressBar::kAnalysis, bar_max);
  Program program(ui);
  program.set_framing_threads(framing);
  program.AnalyseClicked(path);
  Analysed a;
  for (int i = 0; i < kReportCellCount; ++i) a.cells[i] = ui.report(i);
  for (const ScriptedServices::Message& m : ui.messages()) a.messages.push_back(m.text);
  a.progress = ui.progress_values(ProgressBar::kAnalysis);
  const RecordScanner& scanner = program.scanner();
  a.point = scanner.point();
  a.record_position = scanner.record_position();
  a.end_of_input = scanner.end_of_input();
  a.continue_scan = scanner.continue_scan();
  return a;
}

void ExpectSame(const Analysed& got, const Analysed& want) {
  EXPECT_EQ(got.cells, want.cells);
  EXPECT_EQ(got.messages, want.messages);
  EXPECT_EQ(got.progress, want.progress);
  EXPECT_EQ(got.point.file_position, want.point.file_position);
  EXPECT_EQ(got.point.records_read, want.point.records_read);
  EXPECT_EQ(got.record_position, want.record_position);
  EXPECT_EQ(got.end_of_input, want.end_of_input);
  EXPECT_EQ(got.continue_scan, want.continue_scan);
}

Bytes Generated(int64_t records, bool short_records = false) {
  gen::GenerationRequest request{gen::GenerationRequest::Limit::kRecords, records, 9};
  request.short_records = short_records;
  return gen::GenerateBillingBytes(request);
}

TEST(FramingThreads, GiveTheAnalysisOfTheFramingOnItsOwnThread) {
  const Bytes generated = Generated(1500);
  const Bytes half(generated.begin(),
                   generated.begin() + static_cast<std::ptrdiff_t>(generated.size() / 2));
  const Bytes call = CallRecord({24, 3, 4, 10, 0, 0, "55", "66"});
  Bytes cut_at_the_end = Concat({generated, call});
  cut_at_the_end.resize(cut_at_the_end.size() - 3);
  const Bytes long_block = FileBuilder().Block(60000, 0x84).Filler(700).Unit64().Unit32().bytes();
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"a generated file", generated},
      {"short records", Generated(3000, true)},
      {"blocks over several chunks", Concat({half, long_block, half, long_block, call})},
      {"a block of length 0 in the middle", Concat({half, {0x81, 0, 0}, generated})},
      {"a record of length 0 in the middle", Concat({half, {0x84, 0}, generated})},
      {"a block of length 0 right after the first record", Concat({call, {0x81, 0, 0}, half})},
      {"a last record cut by the end of the file", cut_at_the_end},
      {"a length byte past the end of the file", Concat({half, {0x84}})},
      {"a block header past the end of the file", Concat({half, {0x81, 0x20}})},
      {"fillers at the end", Concat({half, FileBuilder().Filler(5000).bytes()})},
      {"one record", call},
  };
  const FramingThreads threads[] = {{1, 61}, {3, 97}, {4, 4096}, {8, 1 << 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.Write("IA.ICAMA", c.file);
    for (int bar_max : {300, 7}) {
      SCOPED_TRACE("bar of " + std::to_string(bar_max));
      const Analysed alone = AnalyseWith(path, bar_max, {0});
      for (const FramingThreads& t : threads) {
        SCOPED_TRACE(std::to_string(t.threads) + " threads, chunks of " +
                     std::to_string(t.chunk_bytes));
        ExpectSame(AnalyseWith(path, bar_max, t), alone);
      }
    }
  }
}

// The threads read a few chunks ahead of the framing: a file cut at the first steps of the
// bar has most of its chunks still to be read, and the analysis takes its error path. (A
// file is cut while it is open with POSIX means: Linux only, as tests/robustness.)
#ifndef _WIN32
TEST(FramingThreads, AFileCutUnderThemTakesTheErrorPath) {
  const Bytes generated = Generated(1500);
  for (const uintmax_t cut_to : {uintmax_t{0}, uintmax_t{1000}, uintmax_t{60000}}) {
    SCOPED_TRACE("cut to " + std::to_string(cut_to) + " bytes");
    TempDir dir;
    const std::string path = dir.Write("IA.ICAMA", generated);
    ScriptedServices ui;
    Program program(ui);
    program.set_framing_threads({3, 97});
    ui.set_progress_hook([&](ProgressBar bar, double value) {
      if (bar == ProgressBar::kAnalysis && value == 1) std::filesystem::resize_file(path, cut_to);
    });
    program.AnalyseClicked(path);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Invalid Data File");
    EXPECT_EQ(ui.report(kTotalRecords), "");
    EXPECT_FALSE(program.scanner().is_open());
  }
}
#endif

}  // namespace
}  // namespace kavu::analyser_test
