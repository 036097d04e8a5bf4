/*
 * Keeps held starts as notes or as ring bits: a start is noted first, and SetNoted moves the notes
 * into the ring in bulk, once Cover has made the ring wide enough.
 */
#include "analyse/start_reorder.h"

namespace kavu {

void StartReorder::Hold(int64_t second) {
  // Cover comes before the note: it may set the notes in the old, smaller ring, where this start
  // could share a bit with another held second.
  Cover(second, second);
  noted_.push_back(second);
  if (noted_.size() == kNotes) SetNoted();
}

void StartReorder::Cover(int64_t first, int64_t last) {
  if (capacity_ == 0) {
    capacity_ = kFirstCapacity;
    bits_.assign(static_cast<size_t>(capacity_ / 64), 0);
  }
  if (!held_) {
    low_ = first;
    high_ = last;
    held_ = true;
  }
  const int64_t low = std::min(low_, first), high = std::max(high_, last);
  // With a capacity of 4096, seconds 0 and 4096 would share bit 0, so a difference equal to the
  // capacity already grows the ring.
  if (high - low >= capacity_) {  // the ring doubles until it holds low .. high
    SetNoted();
    int64_t capacity = capacity_;
    while (high - low >= capacity) capacity *= 2;
    std::vector<uint64_t> bits(static_cast<size_t>(capacity / 64), 0);
    // A word of the ring is 64 seconds from a multiple of 64, in a ring of any capacity.
    TakeHeld(low_, high_, [&](int64_t word_start, uint64_t held) {
      WordOf(bits, capacity, word_start) |= held;
    });
    bits_ = std::move(bits);
    capacity_ = capacity;
  }
  low_ = low;
  high_ = high;
}

void StartReorder::SetNoted() {
  const int64_t mask = capacity_ - 1;
  const auto pages = static_cast<size_t>(std::max<int64_t>(1, capacity_ >> kPageBits));
  const auto page_of = [&](int64_t second) {
    return static_cast<size_t>((second & mask) >> kPageBits);
  };
  if (noted_.size() < pages) {  // too few to sort by page
    for (int64_t second : noted_) WordOf(bits_, capacity_, second) |= uint64_t{1} << (second & 63);
    noted_.clear();
    return;
  }
  page_counts_.assign(pages + 1, 0);
  // Counting one place up makes the running sums tell where each page begins: 2 notes in page 0
  // and 3 in page 1 give 0, 2, 5.
  for (int64_t second : noted_) ++page_counts_[page_of(second) + 1];
  for (size_t page = 1; page <= pages; ++page) page_counts_[page] += page_counts_[page - 1];
  sorted_.resize(noted_.size());
  for (int64_t second : noted_) sorted_[page_counts_[page_of(second)]++] = second;
  for (int64_t second : sorted_) WordOf(bits_, capacity_, second) |= uint64_t{1} << (second & 63);
  noted_.clear();
}

}  // namespace kavu
