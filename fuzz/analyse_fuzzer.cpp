// Fuzz target: the file analyser over arbitrary bytes, analysed twice by one Program so that
// the state one analysis leaves behind meets the next.
//
// Input: byte 0 picks the analysis bar's maximum (mostly 300, the window's) in its low bits
// and the read-ahead size in its high bits; the rest is the billing file. For one file in
// eight the second analysis frames the file on two threads of its own, in small chunks
// (ParallelFramer).
//
// Invariants: the input file is closed after every analysis; the report is either complete
// (record count and size in megabytes in cells 8 and 9, every cell indented) or all ten cells
// empty after a message; the bar is never set outside 0 .. its maximum; the second analysis
// gives the first one's report and messages.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analyse/file_analyser.h"
#include "fuzz/checked_services.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/memory_file.h"
#include "program/program.h"

namespace kavu::fuzz {
namespace {

using Report = std::array<std::string, kReportCellCount>;

int BarMaximumFrom(uint8_t byte) {
  constexpr int kMaxima[] = {300, 300, 300, 300, 300, 1, 7, 0};
  return kMaxima[byte % std::size(kMaxima)];
}

// Fetches of an input read in small chunks, at most: each fetch is a system call.
constexpr size_t kSmallChunkFetches = 16;

// Small chunks (1 or 7 bytes, plus a sixteenth of the file, so that no file takes more than
// 16 fetches) put record and block boundaries across fetches; 4096 bytes read an input of
// fuzz/run's -max_len in one fetch.
size_t ChunkSizeFrom(uint8_t byte, size_t file_size) {
  const size_t pick = byte >> 3;  // 0 .. 31
  if (pick < 2) return 1 + 6 * pick + file_size / kSmallChunkFetches;
  if (pick < 24) return 4096;
  return InputFile::kDefaultChunkSize;
}

Report ReportOf(const CheckedServices& ui) {
  Report r;
  for (int i = 0; i < kReportCellCount; ++i) r[static_cast<size_t>(i)] = ui.report(i);
  return r;
}

bool AllEmpty(const Report& r) {
  for (const std::string& cell : r)
    if (!cell.empty()) return false;
  return true;
}

void CheckReport(const CheckedServices& ui, const Report& r, int64_t size) {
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

std::vector<std::string> MessageTexts(const CheckedServices& ui) {
  std::vector<std::string> texts;
  for (const CheckedServices::Message& m : ui.messages()) texts.push_back(m.text);
  return texts;
}

void AnalyseOnce(Program& program, CheckedServices& ui, const std::string& path, int64_t size) {
  ui.ClearMessages();
  program.AnalyseClicked(path);
  FUZZ_CHECK(!program.scanner().is_open());
  CheckReport(ui, ReportOf(ui), size);
}

// One file in eight: chunks of 1 to 64 bytes plus a sixteenth of the file (each chunk is a
// read: no file takes more than 16 of them), cutting the file's records, fillers and blocks.
FramingThreads FramingOfSecondAnalysis(std::span<const uint8_t> bytes) {
  if (bytes.size() % 8 != 0 || bytes.empty()) return {0};
  return {2, 1 + bytes.back() % 64 + static_cast<int64_t>(bytes.size() / kSmallChunkFetches)};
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

  fuzz::CheckedServices ui;
  ui.set_progress_max(ProgressBar::kAnalysis, bar_max);
  Program program(ui);
  program.set_read_chunk_size(fuzz::ChunkSizeFrom(data[0], bytes.size()));
  program.set_framing_threads({0});
  fuzz::AnalyseOnce(program, ui, file.path(), file_size);
  const fuzz::Report first = fuzz::ReportOf(ui);
  const std::vector<std::string> first_messages = fuzz::MessageTexts(ui);
  program.set_framing_threads(fuzz::FramingOfSecondAnalysis(bytes));
  fuzz::AnalyseOnce(program, ui, file.path(), file_size);
  FUZZ_CHECK(fuzz::ReportOf(ui) == first);
  FUZZ_CHECK(fuzz::MessageTexts(ui) == first_messages);
  return 0;
}
