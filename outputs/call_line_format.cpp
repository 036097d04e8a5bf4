/*
 * Formats a call's line by handing it to the formatter of the chosen format, and works out once,
 * in the constructor, where the serial number goes and how much room a line needs.
 */
#include "outputs/call_line_format.h"

#include "outputs/csv_lines.h"
#include "outputs/field_columns.h"
#include "outputs/jsonl_lines.h"
#include "outputs/line_number_text.h"
#include "outputs/record_line.h"

namespace kavu {

namespace {

size_t LongestLine(OutputFormat format) {
  switch (format) {
    case OutputFormat::kCsv:
      return kLongestCsvLine;
    case OutputFormat::kJsonLines:
      return kLongestJsonLine;
    // Every other format is sized as text, which is why the constructor admits only line formats.
    default:
      return kLongestLine;
  }
}

}  // namespace

// The serial number counts as printed only when it is the first printed slot. Its digits then
// start at 0, or at kJsonSerialAt in a JSON line.
CallLineFormat::CallLineFormat(OutputFormat format, const SelectedFields& selected)
    : format_(format),
      selected_(selected),
      serial_at_(PrintedSlots(selected)[0] != slot::kSerialNumber ? kNoSerial
                 : format == OutputFormat::kJsonLines             ? kJsonSerialAt
                                                                  : 0),
      longest_line_(LongestLine(format) + LineNumberText::kWrittenBytes) {}

char* CallLineFormat::FormatUnnumbered(const CallFields& fields, char* out) const {
  switch (format_) {
    case OutputFormat::kCsv:
      return FormatCsvLine(fields, selected_, out);
    case OutputFormat::kJsonLines:
      return FormatUnnumberedJsonLine(fields, selected_, out);
    default:
      return FormatRecordLine(fields, selected_, out);
  }
}

}  // namespace kavu
