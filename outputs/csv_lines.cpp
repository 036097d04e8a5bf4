#include "outputs/csv_lines.h"

#include <array>
#include <cstring>
#include <span>
#include <string_view>

#include "outputs/bytes_to_escape.h"
#include "outputs/field_columns.h"
#include "outputs/latin1_utf8.h"
#include "outputs/print_options.h"

namespace kavu {

namespace {

// What a byte of a value asks of it: nothing, or quotes around the value (a comma, a double
// quote, CR or LF). A double quote is also doubled, and a byte above 0x7F takes two bytes.
enum ByteNeed : unsigned char { kAsItIs, kQuotes };

constexpr std::array<ByteNeed, 256> MakeByteNeeds() {
  std::array<ByteNeed, 256> needs{};
  needs[','] = needs['\r'] = needs['\n'] = needs['"'] = kQuotes;
  return needs;
}
constexpr std::array<ByteNeed, 256> kByteNeeds = MakeByteNeeds();

char* WriteQuotedOrWide(std::string_view text, char* out) {
  bool quoted = false;
  for (const char c : text) quoted |= kByteNeeds[static_cast<unsigned char>(c)] == kQuotes;
  if (quoted) *out++ = '"';
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"') *out++ = '"';
    out = WriteLatin1AsUtf8(c, out);
  }
  if (quoted) *out++ = '"';
  return out;
}

// The field of slot s. Only the file's own bytes may need quotes or a second byte; every
// other text is copied as the text line copies it.
[[gnu::always_inline]] inline char* WriteCsvField(const CallFields& fields, FieldSlot s,
                                                  char* out) {
  if (kFieldColumns[s].kind == ColumnKind::kBytes) {
    const std::string_view text = fields.PrintedText(s);
    if (NeedsCsvQuoting(text)) return WriteQuotedOrWide(text, out);
  }
  return fields.CopyPrintedText(s, out);
}

}  // namespace

char* FormatCsvHeader(const SelectedFields& selected, char* out) {
  const std::span<const FieldSlot> slots = PrintedSlots(selected);
  for (size_t i = 0; i < slots.size(); ++i) {
    if (i != 0) *out++ = ',';
    out = WriteQuotedOrWide(kPrintOptions[slots[i]].caption, out);
  }
  return out;
}

char* FormatCsvLine(const CallFields& fields, const SelectedFields& selected, char* out) {
  const std::span<const FieldSlot> slots = PrintedSlots(selected);
  out = WriteCsvField(fields, slots[0], out);
  for (size_t i = 1; i < slots.size(); ++i) {
    *out++ = ',';
    out = WriteCsvField(fields, slots[i], out);
  }
  return out;
}

void CsvLineOutput::WriteHeader() {
  char* line = file_.ReserveLine();
  file_.EndLine(FormatCsvHeader(selected_, line));
  header_lines_ = 1;
}

void CsvLineOutput::WriteCall(const CallFields& fields) {
  char* line = file_.ReserveLine();
  file_.EndLine(FormatCsvLine(fields, selected_, line));
}

}  // namespace kavu
