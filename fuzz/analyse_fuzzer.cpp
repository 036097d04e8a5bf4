// Fuzz target: the file analyser over arbitrary bytes, analysed twice by one Program so that
// the state one analysis leaves behind meets the next.
//
// Input: byte 0 picks the analysis bar's maximum (mostly 300, the window's) in its low bits
// and the read-ahead size in its high bits; the rest is the billing file.
//
// Invariants: the input file is closed after every analysis; the report is either complete
// (record count and size in megabytes in cells 8 and 9, every cell indented) or all ten cells
// empty after a message; the bar is never set outside 0 .. its maximum.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "analyse/file_analyser.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/input_services.h"
#include "fuzz/memory_file.h"
#include "program/program.h"
#include "tests/fixtures/scripted_services.h"

namespace kavu::fuzz {
namespace {

using Report = std::array<std::string, kReportCellCount>;

int BarMaximumFrom(uint8_t byte) {
  constexpr int kMaxima[] = {300, 300, 300, 300, 300, 1, 7, 0};
  return kMaxima[byte % std::size(kMaxima)];
}

size_t ChunkSizeFrom(uint8_t byte) {
  const size_t pick = byte >> 3;      // 0 .. 31
  if (pick < 2) return 1 + 6 * pick;  // record and block boundaries across fetches
  if (pick < 24) return 4096;
  return InputFile::kDefaultChunkSize;
}

Report ReportOf(const ScriptedServices& ui) {
  Report r;
  for (int i = 0; i < kReportCellCount; ++i) r[static_cast<size_t>(i)] = ui.report(i);
  return r;
}

bool AllEmpty(const Report& r) {
  for (const std::string& cell : r)
    if (!cell.empty()) return false;
  return true;
}

void CheckReport(const ScriptedServices& ui, const Report& r, int64_t size) {
  if (AllEmpty(r)) {
    FUZZ_CHECK(!ui.messages().empty());
    return;
  }
  FUZZ_CHECK(ui.messages().empty());
  for (const std::string& cell : r) FUZZ_CHECK(cell.starts_with("   "));
  const std::string count = r[kTotalRecords].substr(3);
  FUZZ_CHECK(!count.empty() && count.find_first_not_of("0123456789") == std::string::npos);
  FUZZ_CHECK(std::stoll(count) <= size);
  FUZZ_CHECK(r[kFileSize] == "   " + FormatMegabytes(size) + " MB");
}

void CheckProgress(const ScriptedServices& ui, int bar_max) {
  for (double value : ui.progress_values(ProgressBar::kAnalysis))
    FUZZ_CHECK(value >= 0 && value <= bar_max);
}

void AnalyseOnce(Program& program, ScriptedServices& ui, const std::string& path, int bar_max,
                 int64_t size) {
  ui.ClearLog();
  program.AnalyseClicked(path);
  FUZZ_CHECK(!program.scanner().is_open());
  CheckProgress(ui, bar_max);
  CheckReport(ui, ReportOf(ui), size);
}

}  // namespace
}  // namespace kavu::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kavu;
  if (size == 0) return 0;
  static fuzz::MemoryFile file;
  const std::span<const uint8_t> bytes(data + 1, size - 1);
  file.Assign(bytes);
  const int bar_max = fuzz::BarMaximumFrom(data[0]);
  const int64_t file_size = static_cast<int64_t>(bytes.size());

  fuzz::InputServices input_services;
  ScriptedServices& ui = input_services.services();
  ui.set_progress_max(ProgressBar::kAnalysis, bar_max);
  Program program(ui);
  program.set_read_chunk_size(fuzz::ChunkSizeFrom(data[0]));
  for (int run = 0; run < 2; ++run) fuzz::AnalyseOnce(program, ui, file.path(), bar_max, file_size);
  return 0;
}
