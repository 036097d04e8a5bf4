// Framing: what the byte at a search position of a billing file begins (a call record, a
// filler, a block or a fixed-size unit), and the run of fillers from a position: the framing
// rules that every scanner of the file follows (RecordScanner, ParallelFramer).
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

#include "decode/format.h"

namespace kavu {

enum class Framing : uint8_t { kRecord, kFiller, kBlock, kUnit32, kUnit64 };

constexpr std::array<Framing, 256> MakeFramingOfByte() {
  using namespace format;
  std::array<Framing, 256> framing{};  // every other value begins a call record
  framing[kFiller] = Framing::kFiller;
  framing[kBlockStart] = Framing::kBlock;
  framing[kUnit32Zero] = Framing::kUnit32;
  for (int b = kUnit32First; b <= kUnit32Last; ++b) framing[b] = Framing::kUnit32;
  for (int b = kUnit64First; b <= kUnit64Last; ++b) framing[b] = Framing::kUnit64;
  return framing;
}

inline constexpr std::array<Framing, 256> kFramingOfByte = MakeFramingOfByte();

// The number of filler bytes at the start of ahead. Runs of hundreds of fillers occur, so
// they are compared a word of eight bytes at a time.
inline int64_t FillerRun(std::span<const uint8_t> ahead) {
  static_assert(std::endian::native == std::endian::little, "the first byte is the lowest");
  constexpr uint64_t kFillerWord = uint64_t{0x0101010101010101} * format::kFiller;
  size_t n = 0;
  for (; n + 8 <= ahead.size(); n += 8) {
    uint64_t word;
    std::memcpy(&word, ahead.data() + n, 8);
    if (const uint64_t other = word ^ kFillerWord; other != 0)
      return static_cast<int64_t>(n + static_cast<size_t>(std::countr_zero(other) / 8));
  }
  while (n < ahead.size() && ahead[n] == format::kFiller) ++n;
  return static_cast<int64_t>(n);
}

}  // namespace kavu
