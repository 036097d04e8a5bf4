#include "decode/call_fields.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kavu {

namespace {

// The longest text a slot can take: package 142/170 with L = 255 gives 250 digit bytes.
constexpr size_t kSlotCapacity = 512;

// "00" "01" ... "99": two digits at a time.
constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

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

}  // namespace

CallFields::CallFields() {
  for (auto& text : slots_) text.reserve(kSlotCapacity);
}

char* WriteDecimal(uint64_t value, char* out) {
  char digits[20];
  char* const end = digits + sizeof digits;
  const char* first = WriteDecimalBackwards(value, end);
  return std::copy(first, static_cast<const char*>(end), out);
}

void CallFields::SetNumber(FieldSlot s, uint64_t value) {
  char digits[20];
  char* const end = digits + sizeof digits;
  slots_[s].assign(WriteDecimalBackwards(value, end), end);
}

}  // namespace kavu
