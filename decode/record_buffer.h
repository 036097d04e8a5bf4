// RecordBuffer: the current call record as the scanner delivered it, and the one place that
// decides whether a read lies inside it.
//
// It holds RecordLength + 1 bytes at 1-based positions: the record's own bytes at 1 ..
// RecordLength and, at RecordLength + 1, the byte that follows the record in the file (0 when
// the file ends there). Positions outside 1 .. RecordLength + 1 do not exist: every decoder
// asks Covers() before it reads, and a package whose bytes are not all covered stores nothing.
// The storage is a fixed array, so delivering a record never allocates.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "decode/format.h"

namespace kavu {

class RecordBuffer {
 public:
  static constexpr int kCapacity = format::kMaxRecordLength + 1;
  // Bytes past the end of the storage that a decoder may read in whole words from Data()
  // on, beyond what Covers() allows: what they hold is junk, and it must not be used.
  static constexpr int kReadSlack = 16;

  int length() const { return length_; }  // RecordLength
  int size() const { return length_ + 1; }

  // True when every position first .. first + count - 1 lies in 1 .. RecordLength + 1.
  // A count of 0 is covered anywhere.
  bool Covers(int first, int count) const {
    // One comparison: a first below 1 wraps round to a number far above any size.
    const uint64_t zero_based = static_cast<uint32_t>(first) - uint32_t{1};
    return count <= 0 || zero_based + static_cast<uint64_t>(count) <= static_cast<uint64_t>(size());
  }
  bool Covers(int position) const { return Covers(position, 1); }

  // REQUIRES: Covers(position).
  uint8_t At(int position) const { return bytes_[position - 1]; }
  // REQUIRES: Covers(first, count); bytes first + count .. first + count + kReadSlack - 1
  // may be read as well, as junk.
  const uint8_t* Data(int first) const { return bytes_.data() + (first - 1); }

  // Sets RecordLength and returns room for its RecordLength + 1 bytes, for the scanner.
  std::span<uint8_t> Reset(uint8_t length) {
    length_ = length;
    return {bytes_.data(), static_cast<size_t>(length_) + 1};
  }

 private:
  int length_ = -1;  // no record delivered yet: nothing is covered
  std::array<uint8_t, kCapacity + kReadSlack> bytes_{};
};

}  // namespace kavu
