#include "decode/call_fields.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "decode/digit_pairs.h"

namespace kavu {

namespace {

// Writes the digits of value backwards, ending just before end; returns the first digit.
template <typename Unsigned>
char* WriteDigitsBackwards(Unsigned value, char* end) {
  char* p = end;
  for (; value >= 100; value /= 100) {
    p -= 2;
    std::memcpy(p, &kDigitPairs[2 * (value % 100)], 2);
  }
  if (value >= 10) {
    p -= 2;
    std::memcpy(p, &kDigitPairs[2 * value], 2);
  } else {
    *--p = static_cast<char>('0' + value);
  }
  return p;
}

// Most numbers fit in 32 bits, whose arithmetic is cheaper.
char* WriteDecimalBackwards(uint64_t value, char* end) {
  if (value <= UINT32_MAX) return WriteDigitsBackwards(static_cast<uint32_t>(value), end);
  return WriteDigitsBackwards(value, end);
}

// The number of decimal digits of value (1 for 0), from its bit width and one comparison:
// bit_width * log10(2), with log10(2) taken as 1233 / 4096, is the count or one short of it.
int DecimalDigitCount(uint64_t value) {
  static constexpr auto kPowersOfTen = [] {
    std::array<uint64_t, 20> powers{};
    uint64_t power = 1;
    for (uint64_t& p : powers) {
      p = power;
      power *= 10;
    }
    return powers;
  }();
  const int guess = (static_cast<int>(std::bit_width(value | 1)) * 1233) >> 12;
  return guess + ((value | 1) >= kPowersOfTen[guess]);
}

}  // namespace

char* WriteDecimal(uint64_t value, char* out) {
  char* const end = out + DecimalDigitCount(value);
  WriteDecimalBackwards(value, end);
  return end;
}

void CallFields::SetText(FieldSlot s, std::string_view text) {
  SetEnd(s, std::copy(text.begin(), text.end(), Begin(s)));
}

void CallFields::SetNumber(FieldSlot s, uint64_t value) {
  SetEnd(s, WriteDecimal(value, Begin(s)));
}

}  // namespace kavu
