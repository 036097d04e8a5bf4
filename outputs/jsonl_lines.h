// JSON Lines: one JSON object per call, one per line ended by LF, in UTF-8 (the file's bytes
// taken as Latin-1). Its members are the selected fields that are not empty, in slot order,
// keyed by the field table's snake_case keys: a number field as a JSON number, every other
// field as a string, so that the leading zeros and letters of digit strings stay.
#pragma once

#include <cstddef>

#include "decode/call_fields.h"
#include "outputs/field_selection.h"
#include "outputs/line_call_output.h"

namespace kavu {

// The longest key of the field table, and the room one line may take at most: every slot at
// its full length with each byte escaped as \u00XX, quoted and keyed, then the braces and LF.
inline constexpr size_t kLongestJsonKey = 17;
inline constexpr size_t kLongestJsonLine =
    slot::kCount * (kLongestJsonKey + 4 + 6 * CallFields::kSlotCapacity + 2) + 3;

// Writes the object of the selected slots at out and returns its end (before LF).
// REQUIRES: out has room for kLongestJsonLine bytes.
char* FormatJsonLine(const CallFields& fields, const SelectedFields& selected, char* out);

// FormatJsonLine for a call whose serial number is not known yet (slot 0 empty): when the
// selection prints it, the line holds its member's start, {"serial_number":, and the number's
// digits belong at kJsonSerialAt.
inline constexpr size_t kJsonSerialAt = 17;
char* FormatUnnumberedJsonLine(const CallFields& fields, const SelectedFields& selected,
                               char* out);

class JsonLineOutput : public LineCallOutput {
 public:
  explicit JsonLineOutput(const SelectedFields& selected)
      : LineCallOutput(OutputFormat::kJsonLines, selected) {}
  void WriteCall(const CallFields& fields) override;
};

}  // namespace kavu
