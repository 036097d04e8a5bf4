// StartReorder: puts the call starts of a traffic scan back into time order. A record is
// written when its call ends, so the starts of a file come out of order by up to the longest
// call. The starts are held, one bit per second, for a window of kWindowSeconds behind the
// latest start seen, and handed on in time order once that start lies a whole window past
// them. The window is at least the longest duration a record can carry, so the starts of a
// file written in the order its calls end are all handed on in time order; a start that
// comes after a later one was handed on is late, and the caller is told so.
//
// Equal starts are held as one bit and handed on once: the time between them is 0, which
// no quiet time depends on. Memory grows with the seconds held, up to kWindowSeconds bits
// (2 MiB), and not with the number of calls.
//
// The starts of a file out of order fall anywhere in the ring, where each would cost a miss
// of the processor's caches: a start to hold is noted first, and the notes are set in the
// ring a page of it after the other (kNotes at a time, and whenever the ring is read). A
// batch of starts whose order cannot matter (HoldsAll) is held at once, grouped already.
//
// Starts are handed on a word of the ring at a time: sink.OrderedBits(word_start, bits) for
// the set bits of one word (bit i: second word_start + i), so that a sink that needs only the
// first, the last and the gaps between them need not visit each one. A start that comes
// within the window of the handed ones but after the last handed is handed on at once, alone,
// through sink.Ordered(second).
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace kavu {

class StartReorder {
 public:
  // 2^24 seconds (194 days): a record's duration has three bytes, so no call lasts longer.
  static constexpr int64_t kWindowSeconds = int64_t{1} << 24;

  // Takes the start second. Hands on, in time order, every held start that now lies a whole
  // window before the latest start, through sink.OrderedBits or sink.Ordered, each start once
  // and each later than the one before; when second comes after a later start was handed on,
  // calls sink.Late(second) instead of holding it.
  template <typename Sink>
  void Add(int64_t second, Sink& sink) {
    if (second <= frontier_) {
      if (second < last_handed_) return sink.Late(second);
      if (second > last_handed_) sink.Ordered(last_handed_ = second);
      return;
    }
    // The latest start moves on: whatever lies a window before it is handed on first.
    if (second - kWindowSeconds > frontier_) HandOnUntil(second - kWindowSeconds, sink);
    Hold(second);
  }

  // Hands on every start still held, in time order.
  template <typename Sink>
  void Flush(Sink& sink) {
    if (held_) HandOnUntil(high_, sink);
  }

  // True when Add of the starts of a batch, earliest .. latest, in any order, would hold each
  // of them: every one lies within a window of the latest start there will be after it.
  bool HoldsAll(int64_t earliest, int64_t latest) const {
    return std::max(frontier_, latest - kWindowSeconds) < earliest;
  }
  // Add of each of starts, whose earliest and latest are given, in file order. REQUIRES:
  // HoldsAll(earliest, latest).
  template <typename Sink>
  void HoldAll(std::span<const int64_t> starts, int64_t earliest, int64_t latest, Sink& sink) {
    if (latest - kWindowSeconds > frontier_) HandOnUntil(latest - kWindowSeconds, sink);
    Cover(earliest, latest);
    for (int64_t second : starts) WordOf(bits_, capacity_, second) |= uint64_t{1} << (second & 63);
  }

  // For a batch of starts that Add would split, by the values alone, into starts to hold and
  // starts too late, with nothing handed on: true when every start is at most latest and a
  // start was added before (the window stays where it is), and no start lies in
  // (last_handed(), frontier()] (none is handed on at once). Add then holds each start
  // after frontier(), does nothing for one equal to last_handed(), and calls sink.Late for
  // the others, each Late in file order.
  bool Settled(int64_t latest) const {
    return frontier_ != kNever && latest - kWindowSeconds <= frontier_;
  }
  int64_t frontier() const { return frontier_; }
  int64_t last_handed() const { return last_handed_; }
  // Add(second) of a start after frontier(). REQUIRES: Settled(second).
  void HoldSettled(int64_t second) { Hold(second); }

 private:
  static constexpr int64_t kFirstCapacity = int64_t{1} << 12;  // seconds
  static constexpr size_t kNotes = size_t{1} << 14;
  static constexpr int kPageBits = 15;  // a page of the ring: 4 KiB of bits
  static constexpr int64_t kNever = std::numeric_limits<int64_t>::min();

  uint64_t& WordOf(std::vector<uint64_t>& bits, int64_t capacity, int64_t second) {
    return bits[static_cast<size_t>((second & (capacity - 1)) >> 6)];
  }
  // Clears the held seconds first .. last and calls visit(word_start, bits) for each word of
  // the ring that held some, in time order: bit i of bits is second word_start + i.
  // REQUIRES: last - first < capacity_.
  template <typename Visit>
  void TakeHeld(int64_t first, int64_t last, Visit&& visit);
  template <typename Sink>
  void HandOnUntil(int64_t last, Sink& sink) {
    if (held_) {
      SetNoted();
      TakeHeld(low_, std::min(last, high_), [&](int64_t word_start, uint64_t bits) {
        sink.OrderedBits(word_start, bits);
        last_handed_ = word_start + 63 - std::countl_zero(bits);
      });
      low_ = std::max(low_, last + 1);
      held_ = low_ <= high_;
    }
    frontier_ = last;
  }
  void Hold(int64_t second);
  // Makes the ring hold first .. last as well as what it holds.
  void Cover(int64_t first, int64_t last);
  // Sets the bits of the starts noted, by page of the ring.
  void SetNoted();

  std::vector<uint64_t> bits_;  // a ring: second s is bit s % capacity_
  std::vector<int64_t> noted_;  // held starts whose bits are not set yet
  std::vector<int64_t> sorted_;  // SetNoted's room
  std::vector<uint32_t> page_counts_;
  int64_t capacity_ = 0;        // seconds the ring holds, a power of two
  bool held_ = false;           // some start is held: low_ .. high_ hold them all
  int64_t low_ = 0;
  int64_t high_ = 0;              // while held_: the latest start seen, held
  int64_t frontier_ = kNever;     // every start up to frontier_ was handed on
  int64_t last_handed_ = kNever;  // the latest start handed on
};

template <typename Visit>
void StartReorder::TakeHeld(int64_t first, int64_t last, Visit&& visit) {
  for (int64_t second = first; second <= last;) {
    const int64_t word_start = second & ~int64_t{63};
    const int64_t word_last = std::min(word_start + 63, last);
    uint64_t& word = WordOf(bits_, capacity_, second);
    const int shift = static_cast<int>(second - word_start);
    const int width = static_cast<int>(word_last - second) + 1;
    const uint64_t mask = (width == 64 ? ~uint64_t{0} : (uint64_t{1} << width) - 1) << shift;
    if (const uint64_t found = word & mask; found != 0) visit(word_start, found);
    word &= ~mask;
    second = word_last + 1;
  }
}

}  // namespace kavu
