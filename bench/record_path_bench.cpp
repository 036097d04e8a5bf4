// The per-record path, in nanoseconds per record, over a generated file held in the page
// cache: the scan alone, scan + decode, and scan + decode + one output line (with the default
// fields and with all twenty), the line going to /dev/null through the output buffer.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "decode/record_decoder.h"
#include "decode/record_scanner.h"
#include "decode/session.h"
#include "extract/field_selection.h"
#include "extract/record_line.h"
#include "tools/billing_generator.h"

namespace {

using namespace kavu;

// Interaction services that do nothing: the benchmark times the logic, not a front end.
class SilentServices : public InteractionServices {
 public:
  Answer ShowMessage(std::string_view, MessageStyle, std::string_view) override {
    return Answer::kYes;
  }
  int GetProgressMax(ProgressBar bar) override {
    return bar == ProgressBar::kExtraction ? 100 : 300;
  }
  void SetProgressValue(ProgressBar, double) override {}
  void SetStatusText(std::string_view) override {}
  void SetReportText(int, std::string_view) override {}
  void RefreshReport(int) override {}
  void PumpEvents() override {}
  void EndProgram() override {}
};

constexpr int64_t kRecords = 400000;

// The generated file, written once per process into the temporary folder.
const std::string& SampleFile() {
  static const std::string path = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string file = std::string(tmp ? tmp : "/tmp") + "/kavu-record-path-" +
                       std::to_string(::getpid()) + ".ICAMA";
    gen::GenerationStats stats;
    std::string error;
    if (!gen::WriteBillingFile(file, {gen::GenerationRequest::Limit::kRecords, kRecords, 1}, stats,
                               error))
      std::abort();
    std::atexit([] { ::unlink(SampleFile().c_str()); });
    return file;
  }();
  return path;
}

enum class Stage { kScan, kDecode, kLine };

// Runs the stage over every record of the file, once per benchmark iteration.
void RunRecordPath(benchmark::State& state, Stage stage, const PrintOptionStates& fields,
                   size_t read_chunk = InputFile::kDefaultChunkSize) {
  SilentServices ui;
  Session session(ui);
  session.scan.input.set_chunk_size(read_chunk);
  CollectSelectedFields(fields, session.selected_fields);
  ScanState& scan = session.scan;
  scan.current_file = SampleFile();
  if (!scan.input.Open(scan.current_file) || !session.output.Open("/dev/null")) {
    state.SkipWithError("cannot open the files");
    return;
  }
  int64_t records = 0;
  for (auto _ : state) {
    ResetFileState(scan, ui.GetProgressMax(ProgressBar::kExtraction));
    while (FindNextRecord(scan) == ScanResult::kRecord) {
      ++records;
      if (stage == Stage::kScan) continue;
      DecodeOutcome outcome = DecodeRecord(scan.record, scan.record_offset, session.fields);
      benchmark::DoNotOptimize(outcome);
      if (stage == Stage::kLine) WriteRecordLine(session);
    }
  }
  state.counters["per_record"] = benchmark::Counter(
      static_cast<double>(records), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetBytesProcessed(state.iterations() * scan.file_size);
}

PrintOptionStates AllFields() {
  PrintOptionStates states;
  states.fill(CheckState::kChecked);
  return states;
}

// The scan alone, by the size of the input's read-ahead chunk (the argument, in bytes).
void BM_Scan(benchmark::State& state) {
  RunRecordPath(state, Stage::kScan, DefaultPrintOptionStates(),
                static_cast<size_t>(state.range(0)));
}
void BM_ScanDecode(benchmark::State& state) {
  RunRecordPath(state, Stage::kDecode, DefaultPrintOptionStates());
}
void BM_ScanDecodeLineDefaultFields(benchmark::State& state) {
  RunRecordPath(state, Stage::kLine, DefaultPrintOptionStates());
}
void BM_ScanDecodeLineAllFields(benchmark::State& state) {
  RunRecordPath(state, Stage::kLine, AllFields());
}

BENCHMARK(BM_Scan)->Unit(benchmark::kMillisecond)->RangeMultiplier(4)->Range(16 << 10, 4 << 20);
BENCHMARK(BM_ScanDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanDecodeLineDefaultFields)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanDecodeLineAllFields)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
