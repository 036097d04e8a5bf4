// CallLineFormat: the line of one call in a format of lines (the text lines, csv, jsonl),
// formatted apart from its serial number, which only the extraction run knows. The workers
// format the calls of a batch ahead with it; the run puts each number in at serial_at() and
// ends the line as the format does, so that the line is byte for byte the one the format's
// CallOutput writes for the call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "decode/call_fields.h"
#include "outputs/field_selection.h"
#include "outputs/output_format.h"

namespace kavu {

class CallLineFormat {
 public:
  static constexpr size_t kNoSerial = SIZE_MAX;

  // REQUIRES: format is text, csv or jsonl.
  CallLineFormat(OutputFormat format, const SelectedFields& selected);

  // Writes the line of the call in fields without its serial number at out and returns its
  // end, before the line end. REQUIRES: slot 0 is empty; out has room for longest_line().
  char* FormatUnnumbered(const CallFields& fields, char* out) const;

  // Where the serial number's digits go in every line, or kNoSerial when it is not printed.
  size_t serial_at() const { return serial_at_; }
  // The room a line takes at most, its serial number and line end included.
  size_t longest_line() const { return longest_line_; }
  // True for lines ended by LF alone (jsonl), false for CR LF.
  bool ends_with_lf() const { return format_ == OutputFormat::kJsonLines; }
  // How many times longer than a text line of every field its line is at most for the usual
  // values of a day's file: the input of a batch is cut by that much, so that its lines fit
  // the room of the text lines.
  int64_t length_to_text() const { return format_ == OutputFormat::kJsonLines ? 3 : 1; }

 private:
  OutputFormat format_;
  SelectedFields selected_;
  size_t serial_at_;
  size_t longest_line_;
};

}  // namespace kavu
