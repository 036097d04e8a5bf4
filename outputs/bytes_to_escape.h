// Word-at-a-time tests of a value's bytes for those that a format must quote, escape or write
// as two UTF-8 bytes, so that the common value, which holds none, is copied as it is at the
// cost of a few word operations instead of a test per byte.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kavu {

namespace byte_words {

static_assert(std::endian::native == std::endian::little, "the first byte is the word's lowest");

inline constexpr uint64_t kOnes = 0x0101010101010101ull;
inline constexpr uint64_t kHighBits = 0x8080808080808080ull;

// The high bit of each byte of word that is below n (n <= 0x80), and perhaps of bytes above
// such a byte (the borrow runs upwards only, so "any" is exact).
constexpr uint64_t BytesBelow(uint64_t word, uint8_t n) {
  return (word - kOnes * n) & ~word & kHighBits;
}
constexpr uint64_t BytesEqualTo(uint64_t word, uint8_t c) {
  return BytesBelow(word ^ (kOnes * c), 1);
}

// Calls test on each 8-byte word of text, the bytes past its end masked off in the result.
// REQUIRES: the 7 bytes after text are readable, as they are after every text of CallFields.
template <typename Test>
[[gnu::always_inline]] inline bool AnyIn(std::string_view text, Test test) {
  const char* p = text.data();
  size_t left = text.size();
  if (left == 0) return false;
  uint64_t word;
  for (; left > 8; p += 8, left -= 8) {
    std::memcpy(&word, p, sizeof word);
    if (test(word) != 0) return true;
  }
  std::memcpy(&word, p, sizeof word);
  return (test(word) & (~uint64_t{0} >> (64 - 8 * left))) != 0;
}

}  // namespace byte_words

// True when text holds a comma, a double quote, CR, LF or a byte above 0x7F.
inline bool NeedsCsvQuoting(std::string_view text) {
  using namespace byte_words;
  return AnyIn(text, [](uint64_t w) {
    return (w & kHighBits) | BytesEqualTo(w, ',') | BytesEqualTo(w, '"') | BytesEqualTo(w, '\r') |
           BytesEqualTo(w, '\n');
  });
}

// True when text holds a control character, a double quote, a backslash or a byte above 0x7F.
inline bool NeedsJsonEscape(std::string_view text) {
  using namespace byte_words;
  return AnyIn(text, [](uint64_t w) {
    return (w & kHighBits) | BytesBelow(w, 0x20) | BytesEqualTo(w, '"') | BytesEqualTo(w, '\\');
  });
}

}  // namespace kavu
