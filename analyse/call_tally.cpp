/*
 * Tallies a batch in two passes and a grouping. The first pass copies the calls out of the records
 * and finds their span; only then can the bucket size and the first bucket be settled, so a second
 * pass over the copies puts each call in its cell. The cell totals then place the starts in
 * groups, and the grouped starts are filtered against the known cells.
 */
#include "analyse/call_tally.h"

#include <algorithm>

#include "analyse/traffic_scan.h"

namespace kavu {

CallTally::CallTally(int max_records)
    : starts_(new int64_t[static_cast<size_t>(max_records)]),
      durations_(new uint32_t[static_cast<size_t>(max_records)]),
      by_cell_(new int64_t[static_cast<size_t>(max_records)]),
      cells_by_cell_(new uint16_t[static_cast<size_t>(max_records)]),
      open_starts_(new int64_t[static_cast<size_t>(max_records)]),
      open_cells_(new uint16_t[static_cast<size_t>(max_records)]),
      cell_of_(new uint16_t[static_cast<size_t>(max_records)]) {}

TrafficBucket CallTally::TableBucket(std::optional<TrafficBucket> given) const {
  if (given) return *given;
  for (TrafficBucket bucket : kTrafficBuckets)
    if (BucketOf(latest_, bucket) - BucketOf(earliest_, bucket) + 1 <= kMaxChosenBars)
      return bucket;
  return kTrafficBuckets[std::size(kTrafficBuckets) - 1];
}

void CallTally::Count(const TimedRecord* records, int count, std::optional<TrafficBucket> given,
                      const KnownCells* known) {
  calls_ = untimed_ = impossible_time_ = 0;
  for (int i = 0; i < count; ++i) {
    const TimedRecord& record = records[i];
    if (record.kind == TimedKind::kCall) {
      const auto n = static_cast<size_t>(calls_++);
      starts_[n] = record.start;
      durations_[n] = record.duration;
      earliest_ = n == 0 ? record.start : std::min(earliest_, record.start);
      latest_ = n == 0 ? record.start : std::max(latest_, record.start);
    } else {
      untimed_ += record.kind == TimedKind::kUntimed;
      impossible_time_ += record.kind == TimedKind::kImpossibleTime;
    }
  }
  has_table_ = false;
  open_count_ = 0;
  // Only calls set earliest_ and latest_, so without one they still describe an earlier batch and
  // give no span.
  if (calls_ == 0) return;
  bucket_ = TableBucket(given);
  first_bucket_ = BucketOf(earliest_, bucket_);
  cell_count_ = BucketOf(latest_, bucket_) - first_bucket_ + 1;
  // Leaving here keeps has_table_ false and open_count_ 0, before an index could run past the
  // kMaxCells entries of cells_.
  if (cell_count_ > kMaxCells) return;
  has_table_ = true;
  std::fill_n(cells_.get(), cell_count_, Cell{});
  for (size_t n = 0; n < static_cast<size_t>(calls_); ++n) {
    const auto index = static_cast<uint16_t>(BucketOf(starts_[n], bucket_) - first_bucket_);
    cell_of_[n] = index;
    Cell& cell = cells_[index];
    ++cell.calls;
    cell.duration += durations_[n];
  }
  GroupByCell();
  // Known cells are numbered in buckets of their own size, so at another size their indexes mean
  // other times and every start stays open.
  SetAsideUnchanged(known != nullptr && known->bucket == bucket_ ? known : nullptr);
}

void CallTally::SetAsideUnchanged(const KnownCells* known) {
  int64_t open = 0;
  for (int64_t n = 0; n < calls_; ++n) {
    const int64_t start = by_cell_[n];
    const uint16_t cell = cells_by_cell_[n];
    if (known != nullptr && known->Unchanged(start, first_bucket_ + cell)) continue;
    open_starts_[open] = start;
    open_cells_[open++] = cell;
  }
  open_count_ = open;
}

void CallTally::GroupByCell() {
  int64_t end = 0;
  // Cells with 2, 0 and 3 calls get the ends 2, 2 and 5; the last call of the third cell then goes
  // to 4, the one before it to 3.
  for (int64_t i = 0; i < cell_count_; ++i) cell_ends_[i] = end += cells_[i].calls;
  for (int64_t n = calls_ - 1; n >= 0; --n) {  // from the last: each cell's fills backwards
    const uint16_t cell = cell_of_[n];
    const int64_t at = --cell_ends_[cell];
    by_cell_[at] = starts_[n];
    cells_by_cell_[at] = cell;
  }
}

}  // namespace kavu
