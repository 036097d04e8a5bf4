#include "outputs/jsonl_lines.h"

#include <array>
#include <cstring>
#include <span>
#include <string_view>

#include "outputs/bytes_to_escape.h"
#include "outputs/field_columns.h"
#include "outputs/latin1_utf8.h"

namespace kavu {

namespace {

// The start of each member, ,"key": , kept in a block of fixed size so that it is written
// with one fixed-size copy.
struct MemberStart {
  std::array<char, 24> bytes{};
  size_t size = 0;
};

constexpr std::array<MemberStart, kPrintOptionCount> MakeMemberStarts() {
  std::array<MemberStart, kPrintOptionCount> starts{};
  for (const FieldColumn& column : kFieldColumns) {
    MemberStart& start = starts[static_cast<size_t>(column.slot)];
    start.bytes[start.size++] = ',';
    start.bytes[start.size++] = '"';
    for (const char c : column.key) start.bytes[start.size++] = c;
    start.bytes[start.size++] = '"';
    start.bytes[start.size++] = ':';
  }
  return starts;
}
constexpr std::array<MemberStart, kPrintOptionCount> kMemberStarts = MakeMemberStarts();

constexpr bool KeysFitTheRoom() {
  for (const FieldColumn& column : kFieldColumns)
    if (column.key.size() > kLongestJsonKey || column.key.size() + 4 > MemberStart{}.bytes.size())
      return false;
  return true;
}
static_assert(KeysFitTheRoom());

// What a byte of a string asks of it: nothing, an escape (a quote, a backslash, a control
// character), or two bytes in UTF-8 (above 0x7F).
enum ByteNeed : unsigned char { kAsItIs, kEscape, kTwoBytes };

constexpr std::array<ByteNeed, 256> MakeByteNeeds() {
  std::array<ByteNeed, 256> needs{};
  for (int c = 0; c < 0x20; ++c) needs[c] = kEscape;
  for (int c = 0x80; c < 256; ++c) needs[c] = kTwoBytes;
  needs['"'] = needs['\\'] = kEscape;
  return needs;
}
constexpr std::array<ByteNeed, 256> kByteNeeds = MakeByteNeeds();

char* WriteEscape(unsigned char c, char* out) {
  static constexpr char kHex[] = "0123456789abcdef";
  *out++ = '\\';
  switch (c) {
    case '"':
    case '\\':
      *out++ = static_cast<char>(c);
      return out;
    case '\b':
      *out++ = 'b';
      return out;
    case '\f':
      *out++ = 'f';
      return out;
    case '\n':
      *out++ = 'n';
      return out;
    case '\r':
      *out++ = 'r';
      return out;
    case '\t':
      *out++ = 't';
      return out;
    default:
      std::memcpy(out, "u00", 3);
      out[3] = kHex[c >> 4];
      out[4] = kHex[c & 0xF];
      return out + 5;
  }
}

char* WriteEscapedString(std::string_view text, char* out) {
  *out++ = '"';
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    out = kByteNeeds[c] == kEscape ? WriteEscape(c, out) : WriteLatin1AsUtf8(c, out);
  }
  *out++ = '"';
  return out;
}

// True for the text of a whole number as JSON writes one: digits without a leading zero.
bool IsJsonNumber(std::string_view text) {
  if (text.empty() || (text[0] == '0' && text.size() > 1)) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Writes ,"key":value for slot s, which is not empty. Only the file's own bytes may need an
// escape or a second byte; every other text is copied as the text line copies it.
[[gnu::always_inline]] inline char* WriteMember(const CallFields& fields, FieldSlot s, char* out) {
  const FieldColumn& column = kFieldColumns[s];
  const std::string_view text = fields.PrintedText(s);
  const MemberStart& start = kMemberStarts[static_cast<size_t>(s)];
  std::memcpy(out, start.bytes.data(), start.bytes.size());
  out += start.size;
  if (column.kind == ColumnKind::kNumber && IsJsonNumber(text))
    return fields.CopyPrintedText(s, out);
  if (column.kind == ColumnKind::kBytes && NeedsJsonEscape(text))
    return WriteEscapedString(text, out);
  *out++ = '"';
  out = fields.CopyPrintedText(s, out);
  *out++ = '"';
  return out;
}

}  // namespace

char* FormatJsonLine(const CallFields& fields, const SelectedFields& selected, char* out) {
  char* const start = out;
  for (const FieldSlot s : PrintedSlots(selected)) {
    if (!fields.PrintedText(s).empty()) out = WriteMember(fields, s, out);
  }
  if (out == start) *out++ = '{';
  *start = '{';  // in place of the first member's comma
  *out++ = '}';
  return out;
}

char* FormatUnnumberedJsonLine(const CallFields& fields, const SelectedFields& selected,
                               char* out) {
  const std::span<const FieldSlot> slots = PrintedSlots(selected);
  if (slots[0] != slot::kSerialNumber) return FormatJsonLine(fields, selected, out);
  const MemberStart& start = kMemberStarts[static_cast<size_t>(slot::kSerialNumber)];
  std::memcpy(out, start.bytes.data(), start.bytes.size());
  *out = '{';  // in place of the member's comma
  out += start.size;
  for (const FieldSlot s : slots.subspan(1)) {
    if (!fields.PrintedText(s).empty()) out = WriteMember(fields, s, out);
  }
  *out++ = '}';
  return out;
}

static_assert(kMemberStarts[static_cast<size_t>(slot::kSerialNumber)].size == kJsonSerialAt);

void JsonLineOutput::WriteCall(const CallFields& fields) {
  char* line = file_.ReserveLine();
  file_.EndLineWithLf(FormatJsonLine(fields, selected_, line));
}

}  // namespace kavu
