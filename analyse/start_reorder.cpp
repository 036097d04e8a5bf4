#include "analyse/start_reorder.h"

namespace kavu {

void StartReorder::Hold(int64_t second) {
  if (capacity_ == 0) {
    capacity_ = kFirstCapacity;
    bits_.assign(static_cast<size_t>(capacity_ / 64), 0);
  }
  if (!held_) {
    low_ = high_ = second;
    held_ = true;
  }
  const int64_t low = std::min(low_, second), high = std::max(high_, second);
  if (high - low >= capacity_) {  // the ring doubles until it holds low .. high
    int64_t capacity = capacity_;
    while (high - low >= capacity) capacity *= 2;
    std::vector<uint64_t> bits(static_cast<size_t>(capacity / 64), 0);
    TakeHeld(low_, high_,
             [&](int64_t held) { WordOf(bits, capacity, held) |= uint64_t{1} << (held & 63); });
    bits_ = std::move(bits);
    capacity_ = capacity;
  }
  low_ = low;
  high_ = high;
  WordOf(bits_, capacity_, second) |= uint64_t{1} << (second & 63);
}

}  // namespace kavu
