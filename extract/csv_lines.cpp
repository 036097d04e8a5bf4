/*
 * Turns the selected fields of a call into one comma-separated line of UTF-8, and their captions
 * into a header line. Both formatters take their slots from PrintedSlots, so captions and values
 * line up, and pass each text through WriteCsvValue. CsvLineOutput formats straight into room
 * reserved in its file, then ends the line there.
 */
#include "extract/csv_lines.h"

#include <array>
#include <cstring>
#include <span>
#include <string_view>

#include "extract/field_columns.h"
#include "extract/latin1_utf8.h"
#include "extract/print_options.h"

namespace kavu {

namespace {

// What a byte of a value asks of it: nothing, quotes around the value (a comma, CR or LF),
// quotes and doubling (a double quote), or two bytes in UTF-8 (above 0x7F).
enum ByteNeed : unsigned char { kAsItIs, kQuotes, kDoubled, kTwoBytes };

// needs{} sets every byte to 0, so kAsItIs must stay the first enumerator for ordinary bytes to
// pass unchanged.
constexpr std::array<ByteNeed, 256> MakeByteNeeds() {
  std::array<ByteNeed, 256> needs{};
  for (int c = 0x80; c < 256; ++c) needs[c] = kTwoBytes;
  needs[','] = needs['\r'] = needs['\n'] = kQuotes;
  needs['"'] = kDoubled;
  return needs;
}
constexpr std::array<ByteNeed, 256> kByteNeeds = MakeByteNeeds();

// A value of n bytes can grow to 2n + 2: a"b becomes "a""b", while the byte 0xE9 becomes two bytes
// without quotes.
char* WriteQuotedOrWide(std::string_view text, bool quoted, char* out) {
  if (quoted) *out++ = '"';
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"') *out++ = '"';
    out = WriteLatin1AsUtf8(c, out);
  }
  if (quoted) *out++ = '"';
  return out;
}

char* WriteCsvValue(std::string_view text, char* out) {
  bool quoted = false;
  bool plain = true;
  for (const char c : text) {
    const ByteNeed need = kByteNeeds[static_cast<unsigned char>(c)];
    quoted |= need == kQuotes || need == kDoubled;
    plain &= need == kAsItIs;
  }
  // An empty value stays plain and adds nothing between its commas.
  if (plain) [[likely]] {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
  }
  return WriteQuotedOrWide(text, quoted, out);
}

}  // namespace

char* FormatCsvHeader(const SelectedFields& selected, char* out) {
  const std::span<const FieldSlot> slots = PrintedSlots(selected);
  for (size_t i = 0; i < slots.size(); ++i) {
    if (i != 0) *out++ = ',';
    out = WriteCsvValue(kPrintOptions[slots[i]].caption, out);
  }
  return out;
}

char* FormatCsvLine(const CallFields& fields, const SelectedFields& selected, char* out) {
  const std::span<const FieldSlot> slots = PrintedSlots(selected);
  // Read without a size check, so PrintedSlots must give at least one slot here.
  out = WriteCsvValue(fields.PrintedText(slots[0]), out);
  for (size_t i = 1; i < slots.size(); ++i) {
    *out++ = ',';
    out = WriteCsvValue(fields.PrintedText(slots[i]), out);
  }
  return out;
}

void CsvLineOutput::WriteHeader() {
  char* line = file_.ReserveLine(kLongestCsvLine);
  file_.EndLine(FormatCsvHeader(selected_, line));
  header_lines_ = 1;
}

void CsvLineOutput::WriteCall(const CallFields& fields) {
  char* line = file_.ReserveLine(kLongestCsvLine);
  file_.EndLine(FormatCsvLine(fields, selected_, line));
}

}  // namespace kavu
