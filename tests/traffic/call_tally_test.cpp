// The calls of a traffic scan counted by the workers a batch at a time (CallTally, added with
// TrafficCounter::AddTally where it keeps the bucket) against the same calls added one by one:
// the report is the same, whatever the batches, the bucket and the order of the starts,
// also where the bucket grows inside a batch and where starts come later than the reorder's
// window (the longest quiet time is then known only in part).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "analyse/call_tally.h"
#include "analyse/start_reorder.h"
#include "analyse/traffic_counter.h"
#include "tests/traffic/traffic_fixture.h"

namespace kavu::traffic_test {
namespace {

constexpr int64_t kDay = 86400;
constexpr int64_t kStart = 19786 * kDay;  // 2024-03-04

TimedRecord CallRecord(int64_t start, uint32_t duration) {
  return {0, start, duration, 25, TimedKind::kCall, false};
}

TrafficReport OneByOne(const std::vector<TimedRecord>& records,
                       std::optional<TrafficBucket> bucket) {
  TrafficCounter counter(bucket);
  for (const TimedRecord& record : records)
    if (record.kind == TimedKind::kCall && !counter.Add(record.start, record.duration)) break;
  TrafficReport report;
  counter.Report(report);
  return report;
}

// As the scan counts the workers' batches: a batch at once where the counter takes it whole,
// else its calls one by one; each batch counted with what the counter knew of its cells a
// few batches before.
TrafficReport InBatches(const std::vector<TimedRecord>& records,
                        std::optional<TrafficBucket> bucket, int batch_records) {
  TrafficCounter counter(bucket);
  CallTally tally(batch_records);
  std::shared_ptr<const KnownCells> known;
  bool counting = true;
  for (size_t first = 0, batch = 0; counting && first < records.size();
       first += static_cast<size_t>(batch_records), ++batch) {
    const int count = static_cast<int>(
        std::min(records.size() - first, static_cast<size_t>(batch_records)));
    tally.Count(&records[first], count, bucket, known.get());
    if (batch % 3 == 0) known = counter.Known();
    if (counter.TakesWhole(tally)) {
      counter.AddTally(tally);
      continue;
    }
    for (int i = 0; counting && i < count; ++i) {
      const TimedRecord& record = records[first + static_cast<size_t>(i)];
      counting = record.kind != TimedKind::kCall || counter.Add(record.start, record.duration);
    }
  }
  TrafficReport report;
  counter.Report(report);
  return report;
}

TEST(CallTally, BatchesGiveTheReportOfTheCallsOneByOne) {
  std::mt19937_64 random(3);
  auto between = [&](int64_t low, int64_t high) {
    return std::uniform_int_distribution<int64_t>(low, high)(random);
  };
  // Calls minutes apart for longer than the reorder's window, but for two hours of the first
  // day; then calls of that day that come more than the window late, one of them inside the
  // two hours: it splits the longest quiet time, which is then known only in part.
  constexpr int64_t kHour = 3600;
  std::vector<TimedRecord> late_splits;
  for (int64_t second = kStart; second < kStart + StartReorder::kWindowSeconds + 3 * kDay;) {
    second += between(1, 900);
    if (second < kStart + 10 * kHour || second >= kStart + 12 * kHour)
      late_splits.push_back(CallRecord(second, 60));
  }
  for (int i = 0; i < 400; ++i)
    late_splits.push_back(CallRecord(kStart + between(0, kDay), static_cast<uint32_t>(i)));
  late_splits.push_back(CallRecord(kStart + 11 * kHour, 60));
  // Starts at random over years, with records without a time among them.
  std::vector<TimedRecord> random_times;
  for (int i = 0; i < 60000; ++i) {
    random_times.push_back(CallRecord(kStart + between(0, 3 * 365 * kDay), 100));
    if (i % 7 == 0) random_times.push_back({0, 0, 0, 25, TimedKind::kUntimed, false});
  }
  // A span that grows slowly, so that the bucket grows inside batches.
  std::vector<TimedRecord> growing;
  for (int64_t second = kStart; second < kStart + 60 * kDay; second += between(1, 600))
    growing.push_back(CallRecord(second - between(0, 7200), 30));

  // Calls that end in order over more than the window: whole batches are held as the window
  // moves on.
  std::vector<TimedRecord> longer_than_the_window;
  for (int64_t second = kStart; second < kStart + StartReorder::kWindowSeconds + 5 * kDay;
       second += between(60, 1800))
    longer_than_the_window.push_back(CallRecord(second - between(0, 3 * kHour), 60));
  // Calls seconds apart, ending in another order, by the minute: the reorder's words of 64
  // seconds cross the buckets.
  std::vector<TimedRecord> seconds_apart;
  for (int64_t second = kStart; second < kStart + 2 * kDay; second += between(1, 4))
    seconds_apart.push_back(CallRecord(second - between(0, 90), 60));

  const struct {
    const char* name;
    const std::vector<TimedRecord>& records;
    std::optional<TrafficBucket> bucket;
  } cases[] = {
      {"late starts splitting quiet times", late_splits, {}},
      {"late starts, by the hour", late_splits, TrafficBucket::k1Hour},
      {"random times", random_times, {}},
      {"random times by the minute, too many buckets", random_times, TrafficBucket::k1Minute},
      {"a growing span", growing, {}},
      {"a growing span by the quarter hour", growing, TrafficBucket::k15Minutes},
      {"in order for longer than the window", longer_than_the_window, {}},
      {"seconds apart by the minute", seconds_apart, TrafficBucket::k1Minute},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TrafficReport want = OneByOne(c.records, c.bucket);
    for (int batch_records : {1, 97, 8192}) {
      SCOPED_TRACE(batch_records);
      ExpectSameCounts(InBatches(c.records, c.bucket, batch_records), want);
    }
  }
  EXPECT_FALSE(OneByOne(late_splits, {}).longest_quiet_exact);  // the case it is about
}

}  // namespace
}  // namespace kavu::traffic_test
