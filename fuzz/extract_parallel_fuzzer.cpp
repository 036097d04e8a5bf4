// Fuzz target: a whole extraction run, from the Extract click to the summary, over one or two
// input files made from arbitrary bytes, with questions answered at random and, sometimes, a
// Cancel at a random pump: clicked and confirmed, or confirmed outside the events (a
// console's Ctrl-C). Every input runs twice: on the run's thread alone, and with several
// workers decoding ahead in small batches.
//
// Input: bytes 0-1 seed the choices (print options, files, output, answers, Cancel, bar
// maximum, read-ahead size), so that every run is reproducible from its input; bytes 2-3 say
// where the first file ends and the second begins; the rest are the files' bytes.
//
// Invariants: the run ends with the input closed and no run in progress (the output closes
// with the run that owns it); the output holds
// only complete CRLF lines, as many as the summary counts, numbered from 1 when the serial
// number is printed; a confirmed Cancel at pump k leaves at most k lines and no later pump;
// the progress bar is never set outside 0 .. its maximum; an output path naming an input is
// refused without touching the input; on a full device the summary counts no line, and the
// write failure is the last message before it. With workers, everything is the same as
// alone: the output's bytes, every call of the interaction services in order (messages,
// answers, progress values, status texts, pumps), and the scanner and slots the run leaves.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/memory_file.h"
#include "program/program.h"
#include "tests/fixtures/scripted_services.h"

namespace kavu::fuzz {
namespace {

constexpr size_t kHeaderSize = 4;
constexpr std::string_view kSummaryMiddle = " Records Have Been Written from ";
constexpr std::string_view kTerminateQuestion = "Do you Want to Terminate Extraction";
constexpr const char* kFullDevice = "/dev/full";

// What the seed chose for one run.
struct RunChoices {
  PrintOptionStates options{};
  bool two_files = false;
  bool same_file_twice = false;
  bool output_is_input = false;
  bool output_on_full_device = false;  // every write fails
  int cancel_pump = 0;                 // 0: no Cancel
  bool cancel_outside_events = false;  // the Cancel comes as a console's Ctrl-C
  int progress_max = 100;
  size_t chunk_size = InputFile::kDefaultChunkSize;  // the input's read-ahead
  int workers = 2;                                   // for the second run
  int64_t batch_bytes = 1;
};

bool HasFullDevice() {
  static const bool has = ::access(kFullDevice, W_OK) == 0;
  return has;
}

RunChoices Choose(std::minstd_rand& rng) {
  RunChoices c;
  for (CheckState& state : c.options) state = static_cast<CheckState>(rng() % 3);
  c.two_files = rng() % 2 == 0;
  c.same_file_twice = rng() % 8 == 0;
  c.output_is_input = rng() % 16 == 0;
  c.output_on_full_device = !c.output_is_input && rng() % 16 == 0 && HasFullDevice();
  if (rng() % 4 == 0) c.cancel_pump = 1 + static_cast<int>(rng() % 8);
  constexpr int kMaxima[] = {100, 100, 100, 1, 7, 0};
  c.progress_max = kMaxima[rng() % std::size(kMaxima)];
  if (const unsigned pick = rng() % 8; pick == 0)
    c.chunk_size = 1 + rng() % 64;  // record and block boundaries across fetches
  else if (pick < 6)
    c.chunk_size = 4096;
  if (c.cancel_pump != 0) c.cancel_outside_events = rng() % 2 == 0;
  c.workers = 2 + static_cast<int>(rng() % 4);
  c.batch_bytes = 1 + static_cast<int64_t>(rng() % 600);
  return c;
}

bool Checked(const RunChoices& c, FieldSlot s) {
  return c.options[static_cast<size_t>(s)] == CheckState::kChecked;
}

// The summary's two numbers, or false when text is not a summary.
bool ParseSummary(const std::string& text, int64_t& lines, int64_t& files) {
  const size_t middle = text.find(kSummaryMiddle);
  if (middle == std::string::npos || middle == 0) return false;
  const std::string rest = text.substr(middle + kSummaryMiddle.size());
  size_t used = 0;
  lines = std::stoll(text.substr(0, middle));
  files = std::stoll(rest, &used);
  return rest.substr(used) == (files > 1 ? " Files" : " File");
}

// The output's lines without their CR LF; every line must end with CR LF.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find("\r\n");
    FUZZ_CHECK(end != std::string_view::npos);
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 2);
  }
  return lines;
}

void CheckOutput(const RunChoices& c, const std::string& output, int64_t summary_lines) {
  FUZZ_CHECK(output.empty() || output.ends_with("\r\n"));
  // Slots 7 and 8 are six raw bytes each and may hold CR or LF themselves; every other slot
  // is digits, letters A-F and punctuation, so the lines can be counted exactly.
  if (Checked(c, slot::kOgTgp) || Checked(c, slot::kIcTgp)) return;
  const std::vector<std::string_view> lines = SplitLines(output);
  FUZZ_CHECK(static_cast<int64_t>(lines.size()) == summary_lines);
  for (size_t i = 0; i < lines.size(); ++i) {
    FUZZ_CHECK(lines[i].find_first_of("\r\n") == std::string_view::npos);
    const std::string serial = std::to_string(i + 1);
    if (Checked(c, slot::kSerialNumber))
      FUZZ_CHECK(lines[i].substr(0, lines[i].find(',')) == serial);
  }
}

void CheckProgress(const ScriptedServices& ui, int progress_max) {
  for (double value : ui.progress_values(ProgressBar::kExtraction))
    FUZZ_CHECK(value >= 0 && value <= progress_max);
}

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

// The checks of one run on its own, alone on the run's thread.
void CheckRun(const RunChoices& c, const ScriptedServices& ui, const Observation& seen,
              const std::string& first_path, const std::string& first_bytes,
              const std::string& first_now, size_t input_count, bool cancelled_outside_events) {
  CheckProgress(ui, c.progress_max);
  const std::vector<ScriptedServices::Message>& messages = seen.messages;
  FUZZ_CHECK(!messages.empty());
  if (c.output_is_input) {
    FUZZ_CHECK(messages.size() == 1);
    FUZZ_CHECK(messages[0].text == "The output file is one of the input files: " + first_path);
    FUZZ_CHECK(first_now == first_bytes);
    return;
  }
  int64_t lines = -1, files = -1;
  FUZZ_CHECK(ParseSummary(messages.back().text, lines, files));
  FUZZ_CHECK(files == static_cast<int64_t>(input_count));
  if (c.output_on_full_device) {
    FUZZ_CHECK(lines == 0);
    for (size_t i = 0; i + 1 < messages.size(); ++i)
      if (messages[i].text == std::string("Cannot write to the output file ") + kFullDevice)
        FUZZ_CHECK(i + 2 == messages.size());
    return;
  }
  bool cancel_confirmed = cancelled_outside_events;
  for (const ScriptedServices::Message& m : messages) {
    if (m.text == kTerminateQuestion && m.answer == Answer::kYes) cancel_confirmed = true;
    if (m.text == kTerminateQuestion) FUZZ_CHECK(!c.cancel_outside_events);
  }
  if (cancel_confirmed) {
    FUZZ_CHECK(lines <= c.cancel_pump);
    FUZZ_CHECK(seen.pumps == c.cancel_pump);
  }
  CheckOutput(c, seen.output, lines);
}

void Run(std::span<const uint8_t> data) {
  const unsigned seed = 1u + data[0] + 256u * data[1];
  std::minstd_rand rng(seed);
  const size_t split = kHeaderSize + (data[2] + 256u * data[3]) % (data.size() - kHeaderSize + 1);
  const RunChoices c = Choose(rng);

  static MemoryFile first, second, output;
  first.Assign(data.subspan(kHeaderSize, split - kHeaderSize));
  second.Assign(data.subspan(split));
  const std::string first_bytes = first.Contents();
  std::vector<std::string> inputs{first.path()};
  if (c.two_files) inputs.push_back(c.same_file_twice ? first.path() : second.path());
  const std::string output_path = c.output_is_input         ? first.path()
                                  : c.output_on_full_device ? std::string(kFullDevice)
                                                            : output.path();

  // One run with `workers`; the answers come from a generator of their own, so that both
  // runs get the same answers to the same questions.
  auto run = [&](int workers, Observation& seen) {
    std::minstd_rand answers(rng());
    ScriptedServices ui;
    ui.set_progress_max(ProgressBar::kExtraction, c.progress_max);
    ui.set_answer_chooser([&](const ScriptedServices::Message&) {
      return answers() % 2 == 0 ? Answer::kYes : Answer::kNo;
    });
    Program program(ui);
    program.set_read_chunk_size(c.chunk_size);
    program.set_workers(workers);
    program.set_batch_bytes(c.batch_bytes);
    bool cancelled_outside_events = false;
    ui.set_pump_hook([&](int pump) {
      if (pump != c.cancel_pump) return;
      if (c.cancel_outside_events) {
        ui.ConfirmCancelOutsideEvents();
        cancelled_outside_events = true;
      } else {
        program.CancelClicked();
      }
    });

    FUZZ_CHECK(program.ExtractClicked(output_path, c.options, inputs) == ExtractStart::kRan);
    FUZZ_CHECK(!program.extraction_running() && !program.run_in_progress());
    FUZZ_CHECK(!program.scanner().is_open());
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
    if (workers == 1)
      CheckRun(c, ui, seen, first.path(), first_bytes, first.Contents(), inputs.size(),
               cancelled_outside_events);
  };
  const std::minstd_rand before_runs = rng;
  Observation alone, parallel;
  run(1, alone);
  rng = before_runs;
  run(c.workers, parallel);
  CheckSame(alone, parallel);
}

}  // namespace
}  // namespace kavu::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kavu::fuzz::kHeaderSize) return 0;
  kavu::fuzz::Run({data, size});
  return 0;
}
