// kDigitPairs: "00" "01" ... "99", so that decimal text is written two digits at a time. The
// call record's numbers and the date and time of package 100 share it.
#pragma once

#include <array>

namespace kavu {

inline constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

}  // namespace kavu
