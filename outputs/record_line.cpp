/*
 * Joins the values with commas by copying the last one outside the loop; with count 0 the loop is
 * skipped and entries[0] stands alone.
 */
#include "outputs/record_line.h"

namespace kavu {

char* FormatRecordLine(const CallFields& fields, const SelectedFields& selected, char* line) {
  const FieldSlot* entry = &selected.entries[1];
  const FieldSlot* const last = &selected.entries[selected.count];
  for (; entry < last; ++entry) {
    line = fields.CopyPrintedText(*entry, line);
    *line++ = ',';
  }
  return fields.CopyPrintedText(*last, line);
}

}  // namespace kavu
