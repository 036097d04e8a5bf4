/*
 * Formats each call in place, in room reserved for the longest possible line.
 */
#include "extract/line_call_output.h"

#include "extract/record_line.h"

namespace kavu {

void TextLineOutput::WriteCall(const CallFields& fields) {
  char* line = file_.ReserveLine(kLongestLine);
  file_.EndLine(FormatRecordLine(fields, selected_, line));
}

}  // namespace kavu
