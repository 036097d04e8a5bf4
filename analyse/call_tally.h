// CallTally: the calls of one batch of records of a traffic scan, counted on the thread that
// decoded them, for the scan to take at once: the records by kind, the calls and their
// durations per bucket (sums, which need no order), the earliest and the latest start, the
// starts in file order, and the same starts grouped by bucket, in file order inside each: the
// scan hands a batch's starts on to its reorder a bucket after the other, so that each group
// falls in a few pages of the reorder's ring and in one of its own buckets.
//
// The table's bucket is the given one, or without a given bucket the smallest that spans the
// batch's calls in at most kMaxChosenBars buckets: the scan's own bucket is then that one or a
// larger one, since its calls include the batch's, and each bucket size divides the next. A
// batch whose calls need more than kMaxCells buckets of that size gets no table: the scan
// adds its calls one by one, from the starts and durations.
//
// With what the scan knew of its cells (KnownCells) at the table's bucket, the starts grouped
// by bucket are also listed without those that cannot change a cell (open_starts): where the
// scan takes the batch's late starts cell by cell, it reads only those.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "analyse/known_cells.h"
#include "analyse/timed_record.h"
#include "analyse/traffic_time.h"

namespace kavu {

class CallTally {
 public:
  static constexpr int64_t kMaxCells = 4096;  // cell numbers fit 16 bits

  struct Cell {
    int64_t calls = 0;
    int64_t duration = 0;
  };

  // Room for the calls of max_records records. REQUIRES: max_records >= 1.
  explicit CallTally(int max_records);

  // Counts records[0 .. count), none of them rejected, as the scan would with the bucket
  // given (none: chosen from the span); known, when not null, sets starts aside from the open
  // ones. REQUIRES: count <= max_records.
  void Count(const TimedRecord* records, int count, std::optional<TrafficBucket> given,
             const KnownCells* known = nullptr);

  int64_t calls() const { return calls_; }
  int64_t untimed() const { return untimed_; }
  int64_t impossible_time() const { return impossible_time_; }
  // The earliest and the latest call start. REQUIRES: calls() > 0.
  int64_t earliest() const { return earliest_; }
  int64_t latest() const { return latest_; }
  // The calls' starts and durations, in file order.
  std::span<const int64_t> starts() const { return {starts_.get(), static_cast<size_t>(calls_)}; }
  std::span<const uint32_t> durations() const {
    return {durations_.get(), static_cast<size_t>(calls_)};
  }
  // With a table: the starts of cells()[0] in file order, then those of cells()[1], and so on.
  std::span<const int64_t> starts_by_cell() const {
    return {by_cell_.get(), static_cast<size_t>(calls_)};
  }
  // The cell of each of starts_by_cell(), as an index into cells().
  std::span<const uint16_t> cells_by_cell() const {
    return {cells_by_cell_.get(), static_cast<size_t>(calls_)};
  }
  // starts_by_cell() but those that KnownCells::Unchanged sets aside, and the cell of each.
  std::span<const int64_t> open_starts() const {
    return {open_starts_.get(), static_cast<size_t>(open_count_)};
  }
  std::span<const uint16_t> open_cells() const {
    return {open_cells_.get(), static_cast<size_t>(open_count_)};
  }

  // The table: false when the calls span more than kMaxCells buckets of bucket().
  bool has_table() const { return has_table_; }
  TrafficBucket bucket() const { return bucket_; }
  // The bucket number (BucketOf) of cells()[0].
  int64_t first_bucket() const { return first_bucket_; }
  std::span<const Cell> cells() const { return {cells_.get(), static_cast<size_t>(cell_count_)}; }

 private:
  TrafficBucket TableBucket(std::optional<TrafficBucket> given) const;
  void GroupByCell();
  void SetAsideUnchanged(const KnownCells* known);

  std::unique_ptr<int64_t[]> starts_;
  std::unique_ptr<uint32_t[]> durations_;
  std::unique_ptr<int64_t[]> by_cell_;
  std::unique_ptr<uint16_t[]> cells_by_cell_;
  std::unique_ptr<int64_t[]> open_starts_;
  std::unique_ptr<uint16_t[]> open_cells_;
  int64_t open_count_ = 0;
  // GroupByCell's room: the cell of each call, and where each cell's starts end.
  std::unique_ptr<uint16_t[]> cell_of_;
  std::unique_ptr<int64_t[]> cell_ends_{new int64_t[kMaxCells]};
  std::unique_ptr<Cell[]> cells_{new Cell[kMaxCells]};
  int64_t calls_ = 0;
  int64_t untimed_ = 0;
  int64_t impossible_time_ = 0;
  int64_t earliest_ = 0;
  int64_t latest_ = 0;
  bool has_table_ = false;
  TrafficBucket bucket_ = TrafficBucket::k1Minute;
  int64_t first_bucket_ = 0;
  int64_t cell_count_ = 0;
};

}  // namespace kavu
