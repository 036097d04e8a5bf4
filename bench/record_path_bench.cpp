// The per-record path, in nanoseconds per record, over a generated file held in the page
// cache: the scan alone, scan + decode, and scan + decode + one output line (with the default
// fields and with all twenty), the line going to /dev/null through the output buffer.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "decode/call_fields.h"
#include "decode/record_decoder.h"
#include "decode/record_scanner.h"
#include "extract/extraction_bar.h"
#include "interaction/interaction_services.h"
#include "outputs/field_selection.h"
#include "outputs/output_file.h"
#include "outputs/record_line.h"
#include "tests/fixtures/silent_services.h"
#include "tools/billing_generator.h"

namespace {

using namespace kavu;

constexpr int64_t kRecords = 400000;

// The generated file, written into the temporary folder and removed again when it goes.
class GeneratedFile {
 public:
  GeneratedFile() {
    const char* tmp = std::getenv("TMPDIR");
    path_ = std::string(tmp ? tmp : "/tmp") + "/kavu-record-path-" + std::to_string(::getpid()) +
            ".ICAMA";
    gen::GenerationStats stats;
    std::string error;
    if (!gen::WriteBillingFile(path_, {gen::GenerationRequest::Limit::kRecords, kRecords, 1}, stats,
                               error))
      std::abort();
  }
  GeneratedFile(const GeneratedFile&) = delete;
  GeneratedFile& operator=(const GeneratedFile&) = delete;
  ~GeneratedFile() { ::unlink(path_.c_str()); }

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The generated file, written once per process and removed at its exit.
const std::string& SampleFile() {
  static const GeneratedFile file;
  return file.path();
}

enum class Stage { kScan, kDecode, kLine };

// What an extraction run does for a printed record: counts it in slot 0, forms its line in
// the output buffer, then empties slots 2 to 19 and moves the bar.
void PrintRecord(InteractionServices& ui, const RecordScanner& scanner, CallFields& fields,
                 const SelectedFields& selected, OutputFile& output, ExtractionBar& bar,
                 int64_t& records_written) {
  fields.SetNumber(slot::kSerialNumber, static_cast<uint64_t>(++records_written));
  char* line = output.ReserveLine();
  output.EndLine(FormatRecordLine(fields, selected, line));
  fields.ClearSlots(slot::kTime, slot::kThirdPartyDigit);
  bar.Advance(ui, scanner.file_position());
}

// Runs the stage over every record of the file, once per benchmark iteration.
void RunRecordPath(benchmark::State& state, Stage stage, const PrintOptionStates& options,
                   size_t read_chunk = InputFile::kDefaultChunkSize) {
  fixture::SilentServices ui;  // the benchmark times the logic, not a front end
  RecordScanner scanner;
  CallFields fields;
  SelectedFields selected;
  OutputFile output(kLongestLine);
  ExtractionBar bar;
  scanner.set_chunk_size(read_chunk);
  CollectSelectedFields(options, selected);
  const std::string& input = SampleFile();
  if (!output.Open("/dev/null")) {
    state.SkipWithError("cannot open the output");
    return;
  }
  int64_t records = 0;
  int64_t records_written = 0;
  for (auto _ : state) {
    if (!scanner.Open(input)) {
      state.SkipWithError("cannot open the input");
      return;
    }
    bar.StartFile(scanner.file_size(), ui.GetProgressMax(ProgressBar::kExtraction));
    while (scanner.FindNextRecord() == ScanResult::kRecord) {
      if (stage == Stage::kScan) continue;
      int offset = 0;
      DecodeOutcome outcome = DecodeRecord(scanner.record(), offset, fields);
      benchmark::DoNotOptimize(outcome);
      if (stage == Stage::kLine && !fields.IsEmpty(slot::kTime))
        PrintRecord(ui, scanner, fields, selected, output, bar, records_written);
    }
    records += scanner.records_read();
  }
  state.counters["per_record"] = benchmark::Counter(
      static_cast<double>(records), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetBytesProcessed(state.iterations() * scanner.file_size());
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
