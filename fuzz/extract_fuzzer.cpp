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
// with the run that owns it); the output holds only complete CRLF lines, as many as the
// summary counts, numbered from 1 when the serial number is printed; a confirmed Cancel at
// pump k leaves at most k lines and no later pump; the progress bar is never set outside 0 ..
// its maximum (CheckedServices checks each value as it is set); an output path naming an input
// is refused without touching the input; on a full device the summary counts no line, and the
// write failure is the last message before it.
#include <cstddef>
#include <cstdint>
#include <random>
#include <span>

#include "fuzz/checked_services.h"
#include "fuzz/extraction_checks.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/memory_file.h"
#include "program/program.h"

namespace kavu::fuzz {
namespace {

void Run(std::span<const uint8_t> data) {
  std::minstd_rand rng(1u + data[0] + 256u * data[1]);
  const RunChoices c = ChooseRun(rng, data.size() - kHeaderSize);
  static MemoryFile first, second, output;
  const RunFiles files = PrepareFiles(data, c, first, second, output);

  CheckedServices ui;
  ui.set_progress_max(ProgressBar::kExtraction, c.progress_max);
  ui.set_answer_chooser([&] { return rng() % 2 == 0 ? Answer::kYes : Answer::kNo; });
  Program program(ui);
  program.set_read_chunk_size(c.chunk_size);
  RunSeen seen;
  seen.cancelled_outside_events = ExtractWithChosenCancel(c, files, ui, program);
  TakeMessages(ui.messages(), seen);
  seen.pumps = ui.pumps();
  if (c.output_is_input) seen.first_now = first.Contents();
  if (!c.output_is_input && !c.output_on_full_device) seen.output = output.Contents();
  CheckRunAlone(c, files, seen);
}

}  // namespace
}  // namespace kavu::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kavu::fuzz::kHeaderSize) return 0;
  kavu::fuzz::Run({data, size});
  return 0;
}
