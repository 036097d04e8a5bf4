// Fuzz target: a whole extraction run, from the Extract click to the summary, over one or two
// input files made from arbitrary bytes, with questions answered at random and, sometimes, a
// Cancel at a random pump: clicked and confirmed, or confirmed outside the events (a
// console's Ctrl-C).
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
// write failure is the last message before it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/input_services.h"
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
  size_t chunk_size = 4096;  // the input's read-ahead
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
  // One run in eight reads in chunks of 1 to 64 bytes, which puts record and block boundaries
  // across fetches. The others read 4096 bytes at a time: an input of fuzz/run's -max_len in
  // one fetch, as the default chunk would, without a mebibyte's window to set up on every run.
  if (rng() % 8 == 0) c.chunk_size = 1 + rng() % 64;
  if (c.cancel_pump != 0) c.cancel_outside_events = rng() % 2 == 0;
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

void Run(std::span<const uint8_t> data) {
  std::minstd_rand rng(1u + data[0] + 256u * data[1]);
  const size_t split = kHeaderSize + (data[2] + 256u * data[3]) % (data.size() - kHeaderSize + 1);
  const RunChoices c = Choose(rng);

  static MemoryFile first, second, output;
  first.Assign(data.subspan(kHeaderSize, split - kHeaderSize));
  if (c.two_files && !c.same_file_twice) second.Assign(data.subspan(split));
  const std::string first_bytes = c.output_is_input ? first.Contents() : std::string();
  std::vector<std::string> inputs{first.path()};
  if (c.two_files) inputs.push_back(c.same_file_twice ? first.path() : second.path());
  const std::string output_path = c.output_is_input         ? first.path()
                                  : c.output_on_full_device ? std::string(kFullDevice)
                                                            : output.path();

  InputServices input_services;
  ScriptedServices& ui = input_services.services();
  ui.set_progress_max(ProgressBar::kExtraction, c.progress_max);
  ui.set_answer_chooser([&](const ScriptedServices::Message&) {
    return rng() % 2 == 0 ? Answer::kYes : Answer::kNo;
  });
  Program program(ui);
  program.set_read_chunk_size(c.chunk_size);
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
  CheckProgress(ui, c.progress_max);

  const std::vector<ScriptedServices::Message>& messages = ui.messages();
  FUZZ_CHECK(!messages.empty());
  if (c.output_is_input) {
    FUZZ_CHECK(messages.size() == 1);
    FUZZ_CHECK(messages[0].text == "The output file is one of the input files: " + first.path());
    FUZZ_CHECK(first.Contents() == first_bytes);
    return;
  }
  int64_t lines = -1, files = -1;
  FUZZ_CHECK(ParseSummary(messages.back().text, lines, files));
  FUZZ_CHECK(files == static_cast<int64_t>(inputs.size()));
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
    FUZZ_CHECK(ui.pumps() == c.cancel_pump);
  }
  CheckOutput(c, output.Contents(), lines);
}

}  // namespace
}  // namespace kavu::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kavu::fuzz::kHeaderSize) return 0;
  kavu::fuzz::Run({data, size});
  return 0;
}
