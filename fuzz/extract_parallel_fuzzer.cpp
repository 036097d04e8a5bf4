// Fuzz target: the extraction of extract_fuzzer, run twice from the same input: on the run's
// thread alone, and with 2 to 5 workers decoding ahead in batches of 1 to 600 bytes, in each
// format of lines (text, csv, jsonl) and under a filter or none.
//
// Input: as extract_fuzzer's (the same seeds); the choices go on to pick the workers, the
// batch size, the format and the filter.
//
// Invariants: the run alone of the text lines of every call passes extract_fuzzer's checks;
// in every format and under every filter, with workers everything is the
// same as alone: the output's bytes, every call of the interaction services in order
// (messages, answers, progress values, status texts, pumps), and the scanner and slots the
// run leaves.
#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "fuzz/extraction_checks.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/memory_file.h"
#include "outputs/call_filter.h"
#include "outputs/output_format.h"
#include "program/program.h"
#include "tests/fixtures/scripted_services.h"

namespace kavu::fuzz {
namespace {

// What a run showed and left behind.
struct Observation {
  std::vector<ScriptedServices::Call> calls;
  std::vector<ScriptedServices::Message> messages;
  int pumps = 0;
  std::string output;
  std::vector<std::string> slots;
  ScanPoint scan_point;
  int64_t record_position = 0;
  bool continue_scan = false;
  bool end_of_input = false;
};

bool SameCall(const ScriptedServices::Call& a, const ScriptedServices::Call& b) {
  return a.kind == b.kind && a.text == b.text && a.bar == b.bar && a.value == b.value &&
         a.cell == b.cell;
}

bool SameMessage(const ScriptedServices::Message& a, const ScriptedServices::Message& b) {
  return a.text == b.text && a.style == b.style && a.title == b.title && a.answer == b.answer;
}

void CheckSame(const Observation& alone, const Observation& parallel) {
  FUZZ_CHECK(alone.output == parallel.output);
  FUZZ_CHECK(alone.pumps == parallel.pumps);
  FUZZ_CHECK(alone.calls.size() == parallel.calls.size());
  for (size_t i = 0; i < alone.calls.size(); ++i)
    FUZZ_CHECK(SameCall(alone.calls[i], parallel.calls[i]));
  FUZZ_CHECK(alone.messages.size() == parallel.messages.size());
  for (size_t i = 0; i < alone.messages.size(); ++i)
    FUZZ_CHECK(SameMessage(alone.messages[i], parallel.messages[i]));
  FUZZ_CHECK(alone.slots == parallel.slots);
  FUZZ_CHECK(alone.scan_point.file_position == parallel.scan_point.file_position);
  FUZZ_CHECK(alone.scan_point.records_read == parallel.scan_point.records_read);
  FUZZ_CHECK(alone.record_position == parallel.record_position);
  FUZZ_CHECK(alone.continue_scan == parallel.continue_scan);
  FUZZ_CHECK(alone.end_of_input == parallel.end_of_input);
}

// No filter half the time; else a calling or a called number prefix, or bounds of time.
CallFilter ChooseFilter(std::minstd_rand& rng) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  CallFilter filter;
  switch (rng() % 6) {
    case 0:
      filter.calling_prefix = std::string(1, kDigits[rng() % 16]);
      break;
    case 1:
      filter.called_prefix = std::string(1, kDigits[rng() % 16]);
      break;
    case 2:
      filter.since = "2010-06-15 12:00:00";
      if (rng() % 2 == 0) filter.until = "2030-01-01 00:00:00";
      break;
    default:
      break;
  }
  return filter;
}

void Run(std::span<const uint8_t> data) {
  std::minstd_rand rng(1u + data[0] + 256u * data[1]);
  const RunChoices c = ChooseRun(rng, data.size() - kHeaderSize);
  const int workers = 2 + static_cast<int>(rng() % 4);
  const int64_t batch_bytes = 1 + static_cast<int64_t>(rng() % 600);
  static constexpr OutputFormat kFormats[] = {OutputFormat::kText, OutputFormat::kCsv,
                                              OutputFormat::kJsonLines};
  const OutputFormat format = kFormats[rng() % 3];
  const CallFilter filter = ChooseFilter(rng);
  const bool plain_text = format == OutputFormat::kText && !filter.active();
  static MemoryFile first, second, output;
  const RunFiles files = PrepareFiles(data, c, first, second, output);

  // One run with `worker_count`; the answers come from a generator of their own, so that
  // both runs get the same answers to the same questions.
  auto run = [&](int worker_count, Observation& seen) {
    std::minstd_rand answers(rng());
    ScriptedServices ui;
    ui.set_progress_max(ProgressBar::kExtraction, c.progress_max);
    ui.set_answer_chooser([&](const ScriptedServices::Message&) {
      return answers() % 2 == 0 ? Answer::kYes : Answer::kNo;
    });
    Program program(ui);
    program.set_read_chunk_size(c.chunk_size);
    program.set_workers(worker_count);
    program.set_batch_bytes(batch_bytes);
    program.set_output_format(format);
    program.set_call_filter(filter);
    RunSeen alone;
    alone.cancelled_outside_events = ExtractWithChosenCancel(c, files, ui, program);
    seen.calls = ui.calls();
    seen.messages = ui.messages();
    seen.pumps = ui.pumps();
    seen.output = c.output_is_input || c.output_on_full_device ? std::string() : output.Contents();
    for (FieldSlot s = 0; s < slot::kCount; ++s) seen.slots.emplace_back(program.fields().Text(s));
    const RecordScanner& scanner = program.scanner();
    seen.scan_point = scanner.point();
    seen.record_position = scanner.record_position();
    seen.continue_scan = scanner.continue_scan();
    seen.end_of_input = scanner.end_of_input();
    if (worker_count != 1 || !plain_text) return;
    for (double value : ui.progress_values(ProgressBar::kExtraction))
      FUZZ_CHECK(value >= 0 && value <= c.progress_max);
    TakeMessages(seen.messages, alone);
    alone.pumps = seen.pumps;
    alone.output = seen.output;
    if (c.output_is_input) alone.first_now = first.Contents();
    CheckRunAlone(c, files, alone);
  };
  const std::minstd_rand before_runs = rng;
  Observation alone, parallel;
  run(1, alone);
  rng = before_runs;
  run(workers, parallel);
  CheckSame(alone, parallel);
}

}  // namespace
}  // namespace kavu::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kavu::fuzz::kHeaderSize) return 0;
  kavu::fuzz::Run({data, size});
  return 0;
}
