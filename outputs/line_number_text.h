// LineNumberText: the decimal text of the serial number that begins each line the run writes,
// kept in step with the line count by adding one to its digits in place. A run that numbers
// millions of lines one after another pays a few byte stores per line instead of a
// conversion of the whole number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kavu {

class LineNumberText {
 public:
  // Bytes Write stores at most: the digits of the largest 64-bit number, and the rest of a
  // fixed-size copy.
  static constexpr size_t kWrittenBytes = 24;

  LineNumberText() { Set(0); }

  uint64_t value() const { return value_; }

  // The text of value, as WriteDecimal gives it.
  void Set(uint64_t value);

  // The text of value: the value held costs nothing, one more than it takes a carry through
  // its digits only.
  void MoveTo(uint64_t value) {
    if (value == value_) return;
    if (value == value_ + 1 && value_ != UINT64_MAX) [[likely]]
      AddOne();
    else
      Set(value);
  }

  // Stores the digits at out and returns the end of them; the bytes after them, up to
  // kWrittenBytes from out, are left undefined.
  // REQUIRES: out has room for kWrittenBytes bytes.
  char* Write(char* out) const {
    std::memcpy(out, digits_, kWrittenBytes);
    return out + length_;
  }

 private:
  void AddOne();

  char digits_[kWrittenBytes] = {};  // the digits from the first, then unused bytes
  size_t length_ = 0;
  uint64_t value_ = 0;
};

}  // namespace kavu
