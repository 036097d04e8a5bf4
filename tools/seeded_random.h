// SeededRandom: the generator's source of randomness. A small splitmix64 stream with its own
// range reduction, so that one seed gives the same bytes with every compiler and standard
// library (the distributions of <random> are not portable between them).
#pragma once

#include <cstdint>

namespace kavu::gen {

class SeededRandom {
 public:
  explicit SeededRandom(uint64_t seed) : state_(seed) {}

  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  // A whole number in first .. last. REQUIRES: first <= last.
  uint32_t Between(uint32_t first, uint32_t last) {
    const uint64_t span = uint64_t{last} - first + 1;
    return static_cast<uint32_t>(first + ((Next() >> 32) * span >> 32));
  }

  uint8_t Byte() { return static_cast<uint8_t>(Next() >> 56); }

  // True with the given chance, in tenths of a percent (1000 is always).
  bool Chance(uint32_t per_mille) { return Between(0, 999) < per_mille; }

 private:
  uint64_t state_;
};

}  // namespace kavu::gen
