// The file analyser: summarises one billing file in the ten report cells of the Analyser
// tab: the first and the last call's date, time, calling and called number, the number of
// records and the file size in megabytes. It frames every record but decodes only the first
// and the last, with the scanner and the call record that the program shares with the
// extraction run.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "analyse/report_cells.h"
#include "decode/call_fields.h"
#include "decode/parallel_framer.h"
#include "decode/record_scanner.h"
#include "decode/verdict.h"
#include "interaction/interaction_services.h"

namespace kavu {

// How the analyser frames a file after its first record: on threads of its own that read and
// frame chunks of chunk_bytes (ParallelFramer), or on its own thread (threads 0).
// kFramingThreadsByFile: one per core, at most kMaxFramingThreads, for a file of at least
// kParallelFramingBytes, and none for a smaller one, which its own thread frames about as
// fast. The report, the messages and the progress are the same for any choice.
inline constexpr int kFramingThreadsByFile = -1;
inline constexpr int kMaxFramingThreads = 8;
inline constexpr int64_t kParallelFramingBytes = int64_t{16} << 20;
struct FramingThreads {
  int threads = kFramingThreadsByFile;
  int64_t chunk_bytes = ParallelFramer::kChunkBytes;
};

class FileAnalyser {
 public:
  FileAnalyser(InteractionServices& ui, RecordScanner& scanner, CallFields& fields,
               const FramingThreads& framing = {})
      : ui_(ui), scanner_(scanner), fields_(fields), framing_(framing) {}

  // AnalyseFile: analyses the file named input_name (the text of `txtAfile`). Every failure
  // after the name is accepted shows "Invalid Data File" and empties the cells; a package
  // that is rejected shows the rejection's own message and empties the cells. The input file
  // is closed on every path.
  void AnalyseFile(const std::string& input_name);

 private:
  // Row 1 is the first record, row 2 the last; columns are slots 1 to 4.
  using SummaryRow = std::array<std::string, 4>;
  enum class Ending { kReport, kStop, kError };

  Ending Analyse(const std::string& input_name, SummaryRow& first, SummaryRow& last);
  Ending ScanFile(int bar_max, SummaryRow& first);
  int FramingThreadsFor(int64_t file_size) const;
  Ending DecodeLastRecord(SummaryRow& last);
  Ending EndingOfFailure(const DecodeOutcome& outcome);
  void ShowReport(const SummaryRow& first, const SummaryRow& last);
  void ShowInCells(const std::array<std::string, kReportCellCount>& texts);
  void ClearCells();

  InteractionServices& ui_;
  RecordScanner& scanner_;
  CallFields& fields_;
  const FramingThreads framing_;
};

// 20YY-MM-DD as DD-MM-20YY; each piece is clipped to the text, so "" gives "--".
std::string ReorderDate(std::string_view date);

// bytes / 1,048,576 to two decimals, ties to the even digit, no trailing zeros: "0.12".
std::string FormatMegabytes(int64_t bytes);

}  // namespace kavu
