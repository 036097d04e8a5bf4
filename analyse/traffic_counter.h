// TrafficCounter: the call starts of a traffic scan, counted per bucket as they come, in
// memory bounded by the number of buckets, not by the number of calls. Without a given bucket
// it starts at one minute and, whenever the span of the calls needs more than kMaxChosenBars
// buckets, merges its buckets into the next size up (every size divides the next, so merging
// is exact); with a given bucket it keeps that size.
//
// Besides calls and durations, each bucket keeps its earliest and latest start and the longest
// time between two starts inside it, so that the longest quiet time of the whole file is
// exact whenever the calls of each bucket come in time order.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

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

  // Fills report's bucket, counts, gaps, first and last call and longest quiet time.
  void Report(TrafficReport& report) const;

 private:
  struct Cell {
    int64_t calls = 0;
    int64_t duration = 0;
    int64_t earliest = 0;
    int64_t latest = 0;
    int64_t newest = 0;  // the start that came last
    int64_t quiet_from = 0;
    int64_t quiet_seconds = 0;  // the longest time between two starts inside the cell
    bool in_order = true;       // every start came no earlier than the one before it
  };
  static void Merge(Cell& into, const Cell& later);

  int64_t Span() const { return last_ - first_ + 1; }
  Cell& CellOf(int64_t index);
  void CoarsenToFit();

  bool chosen_;
  int level_ = 0;  // index into kTrafficBuckets
  int64_t width_;  // seconds per bucket
  std::vector<Cell> cells_;
  int64_t base_ = 0;               // the bucket index of cells_[0]
  int64_t first_ = 0, last_ = -1;  // the bucket indices that hold calls, both included
};

}  // namespace kavu
