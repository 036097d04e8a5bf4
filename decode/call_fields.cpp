#include "decode/call_fields.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace kavu {

static_assert(std::endian::native == std::endian::little,
              "digits are stored as the bytes of a little-endian word");

namespace {

// "000" to "999": entry v holds the three digits of v, zero padded, in its three low bytes,
// and in its high byte how many of them remain without the leading zeros (1 for 0).
constexpr auto kThreeDigits = [] {
  std::array<uint32_t, 1000> entries{};
  for (uint32_t v = 0; v < 1000; ++v) {
    const uint32_t count = v >= 100 ? 3 : v >= 10 ? 2 : 1;
    entries[v] = ('0' + v / 100) | ('0' + v / 10 % 10) << 8 | ('0' + v % 10) << 16 | count << 24;
  }
  return entries;
}();

// Writes the digits of group < 1000 without leading zeros, and one byte more; returns the end.
char* WriteLeadingGroup(uint32_t group, char* out) {
  const uint32_t entry = kThreeDigits[group];
  const uint32_t count = entry >> 24;
  const uint32_t digits = (entry & 0x00FFFFFF) >> (8 * (3 - count));
  std::memcpy(out, &digits, 4);
  return out + count;
}

// Writes the three digits of group < 1000, zero padded, and one byte more; returns the end.
char* WriteGroup(uint32_t group, char* out) {
  std::memcpy(out, &kThreeDigits[group], 4);
  return out + 3;
}

// The last nine digits of a number, zero padded: three groups.
char* WriteNineDigits(uint32_t value, char* out) {
  out = WriteGroup(value / 1000000, out);
  out = WriteGroup(value / 1000 % 1000, out);
  return WriteGroup(value % 1000, out);
}

}  // namespace

char* WriteDecimal(uint64_t value, char* out) {
  if (value < 1000) return WriteLeadingGroup(static_cast<uint32_t>(value), out);
  if (value < 1000000) {
    const auto v = static_cast<uint32_t>(value);
    return WriteGroup(v % 1000, WriteLeadingGroup(v / 1000, out));
  }
  if (value < 1000000000) {
    const auto v = static_cast<uint32_t>(value);
    out = WriteLeadingGroup(v / 1000000, out);
    out = WriteGroup(v / 1000 % 1000, out);
    return WriteGroup(v % 1000, out);
  }
  return WriteNineDigits(static_cast<uint32_t>(value % 1000000000),
                         WriteDecimal(value / 1000000000, out));
}

void CallFields::SetText(FieldSlot s, std::string_view text) {
  SetEnd(s, std::copy(text.begin(), text.end(), Begin(s)));
}

void CallFields::SetNumber(FieldSlot s, uint64_t value) {
  SetSpacelessEnd(s, WriteDecimal(value, Begin(s)));
}

void CallFields::SetEnd(FieldSlot s, const char* end) {
  const char* const begin = Begin(s);
  const char* first = begin;
  while (first != end && *first == ' ') ++first;
  const char* last = end;
  while (last != first && last[-1] == ' ') --last;
  extent_[s] = {static_cast<uint32_t>(first - text_.data()), static_cast<uint16_t>(last - first),
                static_cast<uint16_t>(end - begin)};
}

}  // namespace kavu
