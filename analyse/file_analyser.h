// The file analyser: summarises one billing file in the ten report cells of the Analyser
// tab: the first and the last call's date, time, calling and called number, the number of
// records and the file size in megabytes. It frames every record but decodes only the first
// and the last, on the same Session (scan state and call record) as the extraction run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "decode/session.h"

namespace kavu {

// The ten cells, in report order.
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

// AnalyseFile: analyses the file named input_name (the text of `txtAfile`). Every failure
// after the name is accepted shows "Invalid Data File" and empties the cells; a package that
// is rejected shows the rejection's own message and empties the cells. Does nothing while an
// extraction runs. The input file is closed on every path.
void AnalyseFile(Session& session, const std::string& input_name);

// 20YY-MM-DD as DD-MM-20YY; each piece is clipped to the text, so "" gives "--".
std::string ReorderDate(std::string_view date);

// bytes / 1,048,576 to two decimals, ties to the even digit, no trailing zeros: "0.12".
std::string FormatMegabytes(int64_t bytes);

}  // namespace kavu
