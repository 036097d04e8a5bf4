// TrafficCounter: the call starts of a traffic scan, counted per bucket as they come, in
// memory bounded by the number of buckets, not by the number of calls. Without a given bucket
// it starts at one minute and, whenever the span of the calls needs more than kMaxChosenBars
// buckets, merges its buckets into the next size up (every size divides the next, so merging
// is exact); with a given bucket it keeps that size.
//
// Calls and durations are counted as they come. The starts go through a StartReorder, which
// hands them on in time order; from those each bucket keeps its earliest and latest start
// and the longest time between two starts that follow each other inside it, so that the
// longest quiet time of the whole file is exact. A start that comes too late for the order
// (more than the reorder window before a later one) is still placed exactly when it lies
// before, after or outside its bucket's longest quiet time; one inside it splits it, and
// that bucket's quiet time is then known only to be at most the time it split.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "analyse/call_tally.h"
#include "analyse/known_cells.h"
#include "analyse/start_reorder.h"
#include "analyse/traffic_scan.h"
#include "analyse/traffic_time.h"

namespace kavu {

class TrafficCounter {
 public:
  // No bucket: chosen from the span as it grows.
  explicit TrafficCounter(std::optional<TrafficBucket> given);

  // Counts a call that starts at second and lasts duration seconds. Returns false, and
  // counts nothing, when a given bucket would need more than kMaxGivenBars buckets.
  bool Add(int64_t second, int64_t duration);

  // True when the calls of tally can be added at once: as Add of each, in file order, they
  // would keep the bucket as it is and stay within kMaxGivenBars buckets.
  bool TakesWhole(const CallTally& tally) const;
  // Adds the calls of tally as Add of each in file order would. REQUIRES: TakesWhole(tally).
  void AddTally(const CallTally& tally);

  // What a worker may know of the cells now, to set aside the late starts of its batches
  // that cannot change them (CallTally::open_starts).
  std::shared_ptr<const KnownCells> Known() const;

  // Hands on the starts still held, then fills report's bucket, counts, gaps, first and last
  // call and longest quiet time. Calls added after it are counted as before.
  void Report(TrafficReport& report);

 private:
  friend class StartReorder;  // hands the starts on through Ordered and Late

  struct Cell {
    int64_t calls = 0;
    int64_t duration = 0;
    bool placed = false;  // some start of the cell was handed on: the fields below are set
    int64_t earliest = 0;
    int64_t latest = 0;
    // The longest time known between two starts of the cell that follow each other in time.
    int64_t quiet_from = 0;
    int64_t quiet_seconds = 0;
    // At least as long as any time between two starts of the cell that a late start may
    // have split unseen; 0 while no late start has split one.
    int64_t unsure_seconds = 0;

    void Place(int64_t second);
    void Consider(int64_t from, int64_t to);
    void TakeOrdered(int64_t second);
    // TakeOrdered of each second word_start + i of the set bits i of bits, in turn.
    void TakeOrderedBits(int64_t word_start, uint64_t bits);
    void TakeLate(int64_t second);
    // True when TakeLate(second) would change nothing: the start lies among the cell's
    // starts and outside its longest quiet time.
    bool KeepsLate(int64_t second) const {
      return placed && second >= earliest && second <= latest &&
             (second <= quiet_from || second >= quiet_from + quiet_seconds);
    }
  };
  static void Merge(Cell& into, const Cell& later);

  // The StartReorder's hand-over: starts in time order, and starts too late for it. They
  // are noted as they come (kHandedNotes at most) and taken into the cells a cell after the
  // other (TakeHanded), each cell's in the order they came, so that starts out of order do
  // not cost a cache miss each.
  void Ordered(int64_t second) { Note(2 * second); }
  void Late(int64_t second) { Note(2 * second + 1); }
  // A word of starts in time order, taken at once: they follow every start noted, which are
  // taken first.
  void OrderedBits(int64_t word_start, uint64_t bits);
  // The open starts of tally, grouped by its cells, which are this counter's: each held, or
  // taken late into its cell, as the reorder would hand them (those set aside would change
  // nothing). REQUIRES: the reorder is Settled for them and none lies in
  // (last_handed, frontier].
  void HoldOrTakeLate(const CallTally& tally);
  void Note(int64_t handed) {
    handed_[handed_count_] = handed;
    if (++handed_count_ == kHandedNotes) TakeHanded();
  }
  void TakeHanded();
  static void Take(Cell& cell, int64_t handed) {
    const int64_t second = handed >> 1;
    return (handed & 1) != 0 ? cell.TakeLate(second) : cell.TakeOrdered(second);
  }
  Cell& PlacedCellOf(int64_t second) {
    return cells_[static_cast<size_t>(IndexOf(second) - base_)];
  }
  int64_t IndexOf(int64_t second) const { return BucketOf(second, kTrafficBuckets[level_]); }

  Cell& CellOf(int64_t index);
  void CoarsenToFit();

  bool chosen_;
  int level_ = 0;  // index into kTrafficBuckets
  int64_t width_;  // seconds per bucket
  std::vector<Cell> cells_;
  int64_t base_ = 0;               // the bucket index of cells_[0]
  int64_t first_ = 0, last_ = -1;  // the bucket indices that hold calls, both included
  StartReorder reorder_;
  static constexpr size_t kHandedNotes = size_t{1} << 14;
  std::unique_ptr<int64_t[]> handed_{new int64_t[kHandedNotes]};  // 2 * second, + 1 when late
  size_t handed_count_ = 0;
  // TakeHanded's room: the cell of each start noted, the starts by cell, where each cell's begin.
  std::unique_ptr<uint32_t[]> handed_cells_{new uint32_t[kHandedNotes]};
  std::unique_ptr<int64_t[]> by_cell_{new int64_t[kHandedNotes]};
  std::vector<uint32_t> cell_starts_;
};

}  // namespace kavu
