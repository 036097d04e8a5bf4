#include "analyse/call_tally.h"

#include <algorithm>

#include "analyse/traffic_scan.h"

namespace kavu {

CallTally::CallTally(int max_records)
    : starts_(new int64_t[static_cast<size_t>(max_records)]),
      durations_(new uint32_t[static_cast<size_t>(max_records)]) {}

TrafficBucket CallTally::TableBucket(std::optional<TrafficBucket> given) const {
  if (given) return *given;
  for (TrafficBucket bucket : kTrafficBuckets)
    if (BucketOf(latest_, bucket) - BucketOf(earliest_, bucket) + 1 <= kMaxChosenBars)
      return bucket;
  return kTrafficBuckets[std::size(kTrafficBuckets) - 1];
}

void CallTally::Count(const TimedRecord* records, int count, std::optional<TrafficBucket> given) {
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
  if (calls_ == 0) return;
  bucket_ = TableBucket(given);
  first_bucket_ = BucketOf(earliest_, bucket_);
  cell_count_ = BucketOf(latest_, bucket_) - first_bucket_ + 1;
  if (cell_count_ > kMaxCells) return;
  has_table_ = true;
  std::fill_n(cells_.get(), cell_count_, Cell{});
  for (size_t n = 0; n < static_cast<size_t>(calls_); ++n) {
    Cell& cell = cells_[static_cast<size_t>(BucketOf(starts_[n], bucket_) - first_bucket_)];
    ++cell.calls;
    cell.duration += durations_[n];
  }
}

}  // namespace kavu
