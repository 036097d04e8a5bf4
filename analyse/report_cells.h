// The analyser's report: its ten cells in order, the captions they are shown under and the
// indent every cell's text begins with. The window's Analyser tab and `kavu-cli analyse`
// both name the cells from here.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "interaction/interaction_services.h"

namespace kavu {

// The ten cells, in report order: the first record's four values, the last record's four,
// the number of records and the file size.
enum ReportCell : int {
  kFirstDate,
  kFirstTime,
  kFirstCalling,
  kFirstCalled,
  kLastDate,
  kLastTime,
  kLastCalling,
  kLastCalled,
  kTotalRecords,
  kFileSize,
};
static_assert(kFileSize + 1 == kReportCellCount);

// Every cell's text begins with these three blanks.
inline constexpr std::string_view kCellIndent = "   ";

// The headings of the two record columns, and the captions of their four rows.
inline constexpr std::array<std::string_view, 2> kRecordHeadings = {"First Record", "Last Record"};
inline constexpr std::array<std::string_view, 4> kRecordRowCaptions = {
    "Date", "Time", "Calling_Number", "Called_number"};
inline constexpr std::string_view kTotalRecordsCaption = "Total Records";
inline constexpr std::string_view kFileSizeCaption = "File Size";

// The caption that names a cell on a line of its own: "First Record Date", ...,
// "Last Record Called_number", "Total Records", "File Size".
inline std::string CellCaption(int cell) {
  if (cell == kTotalRecords) return std::string(kTotalRecordsCaption);
  if (cell == kFileSize) return std::string(kFileSizeCaption);
  std::string caption(kRecordHeadings[static_cast<size_t>(cell / 4)]);
  caption += ' ';
  caption += kRecordRowCaptions[static_cast<size_t>(cell % 4)];
  return caption;
}

}  // namespace kavu
