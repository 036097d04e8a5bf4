#include "decode/call_fields.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace kavu {

static_assert(std::endian::native == std::endian::little,
              "digits are stored as the bytes of a little-endian word");

namespace {

// "000" to "999": entry v holds the three digits of v, zero padded, in its three low bytes.
constexpr auto kThreeDigits = [] {
  std::array<uint32_t, 1000> entries{};
  for (uint32_t v = 0; v < 1000; ++v)
    entries[v] = ('0' + v / 100) | ('0' + v / 10 % 10) << 8 | ('0' + v % 10) << 16;
  return entries;
}();

// Writes the three digits of group < 1000, zero padded, and one byte more; returns the end.
char* WriteGroup(uint32_t group, char* out) {
  std::memcpy(out, &kThreeDigits[group], 4);
  return out + 3;
}

// The number of decimal digits of value (1 for 0), from its bit width and one comparison:
// bit_width * log10(2), with log10(2) taken as 1233 / 4096, is the count or one short of it.
int DecimalDigitCount(uint32_t value) {
  static constexpr std::array<uint32_t, 10> kPowersOfTen = {
      1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
  const int guess = (static_cast<int>(std::bit_width(value | 1)) * 1233) >> 12;
  return guess + ((value | 1) >= kPowersOfTen[guess]);
}

// Writes the digits of value < 10^6 without leading zeros, and junk up to 8 bytes; returns
// the end. Without a branch on the number's size, which varies from call to call: the six
// digits, zero padded, fill one word, and its low bytes, the leading zeros, are shifted out.
char* WriteUpToSixDigits(uint32_t value, char* out) {
  const uint32_t high = value / 1000;
  const uint64_t six = kThreeDigits[high] | uint64_t{kThreeDigits[value - 1000 * high]} << 24;
  const int count = DecimalDigitCount(value);
  const uint64_t digits = six >> (8 * (6 - count));
  std::memcpy(out, &digits, 8);
  return out + count;
}

// The last nine digits of a number, zero padded: three groups.
char* WriteNineDigits(uint32_t value, char* out) {
  out = WriteGroup(value / 1000000, out);
  out = WriteGroup(value / 1000 % 1000, out);
  return WriteGroup(value % 1000, out);
}

}  // namespace

char* WriteDecimal(uint64_t value, char* out) {
  if (value < 1000000) return WriteUpToSixDigits(static_cast<uint32_t>(value), out);
  if (value < 1000000000) {
    const auto v = static_cast<uint32_t>(value);
    return WriteGroup(v % 1000, WriteUpToSixDigits(v / 1000, out));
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
