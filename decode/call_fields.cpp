#include "decode/call_fields.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace kavu {

static_assert(std::endian::native == std::endian::little,
              "numbers are formatted as the bytes of a little-endian word");

namespace {

// The eight decimal digits of value < 10^8, zero padded, as the eight characters of one
// word, the first in its lowest byte. Every pair of digits is split off at once by
// multiplying with a reciprocal, lane by lane, so no step waits on the one before.
uint64_t EightDigits(uint32_t value) {
  const uint64_t halves = value / 10000 + (uint64_t{value % 10000} << 32);    // abcd, efgh
  const uint64_t high_pairs = ((halves * 10486) >> 20) & 0x0000007F0000007F;  // ab, ef
  const uint64_t pairs = high_pairs + ((halves - 100 * high_pairs) << 16);    // ab cd ef gh
  const uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000F;           // a c e g
  return tens + ((pairs - 10 * tens) << 8) + 0x3030303030303030;
}

// The decimal digits of value < 10^4, without leading zeros, at out; returns the end. The
// four digits are split off in one word as in EightDigits.
char* WriteUpToFourDigits(uint32_t value, char* out) {
  const uint32_t high_pair = (value * 5243) >> 19;                         // value / 100
  const uint32_t pairs = high_pair + ((value - 100 * high_pair) << 16);    // ab cd
  const uint32_t tens = ((pairs * 103) >> 10) & 0x000F000F;                // a c
  const uint32_t digits = tens + ((pairs - 10 * tens) << 8) + 0x30303030;  // a b c d
  const int count = 1 + (value >= 10) + (value >= 100) + (value >= 1000);
  const uint32_t kept = digits >> (8 * (4 - count));
  std::memcpy(out, &kept, 4);
  return out + count;
}

// The number of decimal digits of value (1 for 0), from its bit width and one comparison:
// bit_width * log10(2), with log10(2) taken as 1233 / 4096, is the count or one short of it.
int DecimalDigitCount(uint32_t value) {
  static constexpr auto kPowersOfTen = [] {
    std::array<uint32_t, 10> powers{};
    uint32_t power = 1;
    for (uint32_t& p : powers) {
      p = power;
      power *= 10;
    }
    return powers;
  }();
  const int guess = (static_cast<int>(std::bit_width(value | 1)) * 1233) >> 12;
  return guess + ((value | 1) >= kPowersOfTen[guess]);
}

constexpr uint32_t kTenToTheEighth = 100000000;

}  // namespace

char* WriteDecimal(uint64_t value, char* out) {
  if (value < 10000) return WriteUpToFourDigits(static_cast<uint32_t>(value), out);
  if (value >= kTenToTheEighth) {  // the digits above the last eight first, then those eight
    out = WriteDecimal(value / kTenToTheEighth, out);
    const uint64_t low = EightDigits(static_cast<uint32_t>(value % kTenToTheEighth));
    std::memcpy(out, &low, 8);
    return out + 8;
  }
  // All eight digits in one word, whose low bytes, the leading zeros, are shifted out.
  const auto small = static_cast<uint32_t>(value);
  const int count = DecimalDigitCount(small);
  const uint64_t digits = EightDigits(small) >> (8 * (8 - count));
  std::memcpy(out, &digits, 8);
  return out + count;
}

void CallFields::SetText(FieldSlot s, std::string_view text) {
  SetEnd(s, std::copy(text.begin(), text.end(), Begin(s)));
}

void CallFields::SetNumber(FieldSlot s, uint64_t value) {
  SetSpacelessEnd(s, WriteDecimal(value, Begin(s)));
}

void CallFields::SetEnd(FieldSlot s, const char* end) {
  const char* const begin = text_[s].data();
  const char* first = begin;
  while (first != end && *first == ' ') ++first;
  const char* last = end;
  while (last != first && last[-1] == ' ') --last;
  extent_[s] = {static_cast<uint16_t>(end - begin), static_cast<uint16_t>(first - begin),
                static_cast<uint16_t>(last - begin), 0};
}

}  // namespace kavu
