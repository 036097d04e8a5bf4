/*
 * Forms each text line directly in the file's buffer, without a copy.
 */
#include "outputs/line_call_output.h"

#include "outputs/record_line.h"

namespace kavu {

void TextLineOutput::WriteCall(const CallFields& fields) {
  char* line = file_.ReserveLine();
  file_.EndLine(FormatRecordLine(fields, selected_, line));
}

}  // namespace kavu
