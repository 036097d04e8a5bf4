#include "fuzz/extraction_checks.h"

#include <unistd.h>

#include "decode/call_fields.h"

namespace kavu::fuzz {

namespace {

constexpr std::string_view kSummaryMiddle = " Records Have Been Written from ";
// Fetches of a file read in small chunks, at most.
constexpr size_t kSmallChunkFetches = 16;

bool HasFullDevice() {
  static const bool has = ::access(kFullDevice, W_OK) == 0;
  return has;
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

}  // namespace

RunChoices ChooseRun(std::minstd_rand& rng, size_t file_bytes) {
  RunChoices c;
  for (CheckState& state : c.options) state = static_cast<CheckState>(rng() % 3);
  c.two_files = rng() % 2 == 0;
  c.same_file_twice = rng() % 8 == 0;
  c.output_is_input = rng() % 16 == 0;
  c.output_on_full_device = !c.output_is_input && rng() % 16 == 0 && HasFullDevice();
  if (rng() % 4 == 0) c.cancel_pump = 1 + static_cast<int>(rng() % 8);
  constexpr int kMaxima[] = {100, 100, 100, 1, 7, 0};
  c.progress_max = kMaxima[rng() % std::size(kMaxima)];
  // One run in eight reads in small chunks, which puts record and block boundaries across
  // fetches: 1 to 64 bytes, plus a sixteenth of the files' bytes, so that no file takes more
  // than 16 fetches, each a system call, however many of the corpus's inputs are such runs
  // (every new place of a fetch boundary is new coverage, so they gather in it). The others
  // read 4096 bytes at a time: an input of fuzz/run's -max_len in one fetch, as the default
  // chunk would, without a mebibyte's window to set up on every run.
  if (rng() % 8 == 0) c.chunk_size = 1 + rng() % 64 + file_bytes / kSmallChunkFetches;
  if (c.cancel_pump != 0) c.cancel_outside_events = rng() % 2 == 0;
  return c;
}

RunFiles PrepareFiles(std::span<const uint8_t> data, const RunChoices& c, MemoryFile& first,
                      MemoryFile& second, const MemoryFile& output) {
  const size_t split = kHeaderSize + (data[2] + 256u * data[3]) % (data.size() - kHeaderSize + 1);
  first.Assign(data.subspan(kHeaderSize, split - kHeaderSize));
  if (c.two_files && !c.same_file_twice) second.Assign(data.subspan(split));
  RunFiles files;
  files.first_bytes = c.output_is_input ? first.Contents() : std::string();
  files.inputs.push_back(first.path());
  if (c.two_files) files.inputs.push_back(c.same_file_twice ? first.path() : second.path());
  files.output_path = c.output_is_input         ? first.path()
                      : c.output_on_full_device ? std::string(kFullDevice)
                                                : output.path();
  return files;
}

void CheckRunAlone(const RunChoices& c, const RunFiles& files, const RunSeen& seen) {
  const std::vector<std::string>& messages = seen.message_texts;
  FUZZ_CHECK(!messages.empty());
  if (c.output_is_input) {
    FUZZ_CHECK(messages.size() == 1);
    FUZZ_CHECK(messages[0] == "The output file is one of the input files: " + files.inputs[0]);
    FUZZ_CHECK(seen.first_now == files.first_bytes);
    return;
  }
  int64_t lines = -1, file_count = -1;
  FUZZ_CHECK(ParseSummary(messages.back(), lines, file_count));
  FUZZ_CHECK(file_count == static_cast<int64_t>(files.inputs.size()));
  if (c.output_on_full_device) {
    FUZZ_CHECK(lines == 0);
    for (size_t i = 0; i + 1 < messages.size(); ++i)
      if (messages[i] == std::string("Cannot write to the output file ") + kFullDevice)
        FUZZ_CHECK(i + 2 == messages.size());
    return;
  }
  bool cancel_confirmed = seen.cancelled_outside_events;
  for (size_t i = 0; i < messages.size(); ++i) {
    if (messages[i] == kTerminateQuestion && seen.answers[i] == Answer::kYes)
      cancel_confirmed = true;
    if (messages[i] == kTerminateQuestion) FUZZ_CHECK(!c.cancel_outside_events);
  }
  if (cancel_confirmed) {
    FUZZ_CHECK(lines <= c.cancel_pump);
    FUZZ_CHECK(seen.pumps == c.cancel_pump);
  }
  CheckOutput(c, seen.output, lines);
}

}  // namespace kavu::fuzz
