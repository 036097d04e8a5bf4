// Output lines: FormatRecordLine prints the selected slots of the decoded call as one line,
// "v1,v2,...,vn", values trimmed of spaces; the output file ends it with CR LF.
#pragma once

#include <cstddef>

#include "decode/call_fields.h"
#include "outputs/field_selection.h"

namespace kavu {

// The room one line may take at most: every slot at its full length with a comma after it,
// then CR LF. Each value's copy, a fixed-size one included, stays within its share of it.
inline constexpr size_t kLongestLine = slot::kCount * (CallFields::kSlotCapacity + 1) + 2;

// Writes the line of the selected slots at line and returns its end (before CR LF): the
// slots of entries 1 .. count, or slot 0 alone when count is 0.
// REQUIRES: line has room for kLongestLine bytes.
char* FormatRecordLine(const CallFields& fields, const SelectedFields& selected, char* line);

}  // namespace kavu
