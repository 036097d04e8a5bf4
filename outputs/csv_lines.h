// CSV lines (RFC 4180): a header row of the selected fields' captions, then one row per call
// with the same values as a text line. A value holding a comma, a double quote, CR or LF is
// quoted, its inner quotes doubled; the file's bytes are taken as Latin-1 and written in
// UTF-8; every row ends with CR LF.
#pragma once

#include <cstddef>

#include "decode/call_fields.h"
#include "outputs/field_selection.h"
#include "outputs/line_call_output.h"

namespace kavu {

// The room one row may take at most: every slot at its full length, each byte doubled (a
// quote, or a character of two UTF-8 bytes), quoted, with a comma after it, then CR LF.
inline constexpr size_t kLongestCsvLine = slot::kCount * (2 * CallFields::kSlotCapacity + 3) + 2;

// Writes the header row of the selected slots at out and returns its end (before CR LF).
char* FormatCsvHeader(const SelectedFields& selected, char* out);

// Writes the row of the selected slots at out and returns its end (before CR LF).
// REQUIRES: out has room for kLongestCsvLine bytes.
char* FormatCsvLine(const CallFields& fields, const SelectedFields& selected, char* out);

class CsvLineOutput : public LineCallOutput {
 public:
  explicit CsvLineOutput(const SelectedFields& selected)
      : LineCallOutput(OutputFormat::kCsv, selected) {}
  void WriteCall(const CallFields& fields) override;

 private:
  void WriteHeader() override;
};

}  // namespace kavu
