// What the two extraction fuzz targets share: how an input's first bytes choose a run (print
// options, files, output, Cancel, bar maximum, read-ahead), the files made from its other
// bytes, and the checks that every run alone on the run's thread must pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/memory_file.h"
#include "interaction/interaction_services.h"
#include "outputs/field_selection.h"
#include "program/program.h"

namespace kavu::fuzz {

// Bytes 0-1 seed the choices, bytes 2-3 say where the first file ends.
inline constexpr size_t kHeaderSize = 4;
inline constexpr std::string_view kTerminateQuestion = "Do you Want to Terminate Extraction";
inline constexpr const char* kFullDevice = "/dev/full";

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

// The choices of a run over files of file_bytes bytes in all.
RunChoices ChooseRun(std::minstd_rand& rng, size_t file_bytes);

// The files of a run: the input's bytes after the header, split in two at bytes 2-3.
struct RunFiles {
  std::vector<std::string> inputs;
  std::string output_path;
  std::string first_bytes;  // the first file's bytes, when the output names it
};
RunFiles PrepareFiles(std::span<const uint8_t> data, const RunChoices& c, MemoryFile& first,
                      MemoryFile& second, const MemoryFile& output);

// What a run alone showed, as the checks need it.
struct RunSeen {
  std::vector<std::string> message_texts;
  std::vector<Answer> answers;  // of each message, in order
  int pumps = 0;
  std::string output;           // the output file's bytes
  std::string first_now;        // the first input's bytes after the run
  bool cancelled_outside_events = false;
};

// The invariants of a run alone: the summary counts the files and the lines, the output holds
// only complete CR LF lines numbered from 1, a confirmed Cancel at pump k leaves at most k
// lines and no later pump, an output naming an input is refused with the input untouched, a
// full device counts no line and its message comes last before the summary.
void CheckRunAlone(const RunChoices& c, const RunFiles& files, const RunSeen& seen);

// Extracts the run's files with its print options on program, whose services are ui, with
// the Cancel chosen: clicked at its pump, or (a console's Ctrl-C) confirmed outside the events
// there. Checks that the run ran and left no run in progress and no input open. Returns whether
// the Cancel came outside the events.
template <typename Services>
bool ExtractWithChosenCancel(const RunChoices& c, const RunFiles& files, Services& ui,
                             Program& program) {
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
  FUZZ_CHECK(program.ExtractClicked(files.output_path, c.options, files.inputs) ==
             ExtractStart::kRan);
  ui.set_pump_hook(nullptr);
  FUZZ_CHECK(!program.extraction_running() && !program.run_in_progress());
  FUZZ_CHECK(!program.scanner().is_open());
  return cancelled_outside_events;
}

// The message texts and answers of services whose messages have .text and .answer.
template <typename Message>
void TakeMessages(const std::vector<Message>& messages, RunSeen& seen) {
  for (const Message& m : messages) {
    seen.message_texts.push_back(m.text);
    seen.answers.push_back(m.answer);
  }
}

}  // namespace kavu::fuzz
