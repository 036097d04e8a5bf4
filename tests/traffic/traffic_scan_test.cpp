// The traffic scan of fixture files: calls per bucket, the bucket chosen from the span, the
// gaps and the longest quiet time, records without a usable time, and how damage ends it.
#include <gtest/gtest.h>

#include "tests/traffic/traffic_fixture.h"

namespace kavu::traffic_test {
namespace {

using namespace fixture;

// Buckets without a call stay in as 0, so one comparison checks both the number of buckets and
// where the empty ones lie.
std::vector<int64_t> CallsPerBucket(const TrafficReport& report) {
  std::vector<int64_t> calls;
  for (const TrafficCount& count : report.counts) calls.push_back(count.calls);
  return calls;
}

TEST(TrafficScan, CountsCallsAndDurationsPerBucket) {
  // 10:00:00 and 10:59:59 are the first and last second of one hour, so they share a bucket with 2
  // * 100 seconds. Nothing falls in the hour from 11:00, yet it must be listed, which puts the
  // call at 12:30 at index 2.
  const TrafficReport report =
      ScanBytes(CallsAt({{24, 3, 4, 10, 0, 0}, {24, 3, 4, 10, 59, 59}, {24, 3, 4, 12, 30, 0}}, 100),
                TrafficBucket::k1Hour);
  EXPECT_EQ(report.ending, TrafficEnding::kComplete);
  EXPECT_EQ(report.records, 3);
  EXPECT_EQ(report.calls, 3);
  ASSERT_EQ(report.counts.size(), 3u);
  EXPECT_EQ(report.counts[0].start, SecondOf({24, 3, 4, 10, 0, 0}));
  EXPECT_EQ(CallsPerBucket(report), (std::vector<int64_t>{2, 0, 1}));
  EXPECT_EQ(report.counts[0].duration, 200);
  EXPECT_EQ(report.counts[2].duration, 100);
  EXPECT_EQ(report.first_call, SecondOf({24, 3, 4, 10, 0, 0}));
  EXPECT_EQ(report.last_call, SecondOf({24, 3, 4, 12, 30, 0}));
}

// A bucket includes its first second and excludes the first second of the next: 13:59:59 counts
// for 13:00, while 14:00:00 and 14:59:59 both count for 14:00.
TEST(TrafficScan, ACallOnABucketBoundaryBelongsToTheBucketItStarts) {
  const TrafficReport report =
      ScanBytes(CallsAt({{24, 3, 4, 13, 59, 59}, {24, 3, 4, 14, 0, 0}, {24, 3, 4, 14, 59, 59}}),
                TrafficBucket::k1Hour);
  EXPECT_EQ(CallsPerBucket(report), (std::vector<int64_t>{1, 2}));
  EXPECT_EQ(report.counts[1].start, SecondOf({24, 3, 4, 14, 0, 0}));
}

// The calls are all at five past the hour and the first is in the hour from 08:00, so bucket n
// starts n hours after 08:00 and the expected times follow from the bucket numbers.
TEST(TrafficScan, GapsAreRunsOfEmptyBucketsBetweenTheFirstAndTheLastCall) {
  const struct {
    const char* name;
    std::vector<Moment> calls;
    std::vector<int64_t> expected_calls;
    // Each gap as its first empty bucket and its count of empty buckets (hours after 08:00).
    std::vector<std::pair<int, int>> gaps;
  } cases[] = {
      {"none", {{24, 3, 4, 8, 5, 0}, {24, 3, 4, 9, 5, 0}, {24, 3, 4, 10, 5, 0}}, {1, 1, 1}, {}},
      {"in the middle",
       {{24, 3, 4, 8, 5, 0}, {24, 3, 4, 9, 5, 0}, {24, 3, 4, 13, 5, 0}, {24, 3, 4, 14, 5, 0}},
       {1, 1, 0, 0, 0, 1, 1},
       {{2, 3}}},
      {"at the start",
       {{24, 3, 4, 8, 5, 0}, {24, 3, 4, 11, 5, 0}, {24, 3, 4, 12, 5, 0}},
       {1, 0, 0, 1, 1},
       {{1, 2}}},
      {"two",
       {{24, 3, 4, 8, 5, 0}, {24, 3, 4, 10, 5, 0}, {24, 3, 4, 12, 5, 0}},
       {1, 0, 1, 0, 1},
       {{1, 1}, {3, 1}}},
  };
  const int64_t eight = SecondOf({24, 3, 4, 8, 0, 0});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TrafficReport report = ScanBytes(CallsAt(c.calls), TrafficBucket::k1Hour);
    EXPECT_EQ(CallsPerBucket(report), c.expected_calls);
    ASSERT_EQ(report.gaps.size(), c.gaps.size());
    for (size_t i = 0; i < c.gaps.size(); ++i) {
      const TrafficGap& gap = report.gaps[i];
      // For "in the middle", the gap {2, 3} starts at 10:00 and ends at 13:00, the start of the
      // next bucket with a call. The quiet time around it reaches from the call at 09:05 to the
      // one at 13:05.
      EXPECT_EQ(gap.start, eight + 3600 * c.gaps[i].first);
      EXPECT_EQ(gap.empty_buckets, c.gaps[i].second);
      EXPECT_EQ(gap.end, gap.start + 3600 * gap.empty_buckets);
      EXPECT_EQ(gap.quiet_from, gap.start - 3600 + 300);  // the call at hh:05 before it
      EXPECT_EQ(gap.quiet_to, gap.end + 300);
    }
  }
}

// Both days have calls, so there is no empty bucket and no gap. The quiet time comes from the
// calls themselves: the pauses are 8, 15 and 2 hours, and the longest crosses midnight.
TEST(TrafficScan, TheLongestQuietTimeMayLieInsideABucket) {
  const TrafficReport report = ScanBytes(
      CallsAt({{24, 3, 4, 1, 0, 0}, {24, 3, 4, 9, 0, 0}, {24, 3, 5, 0, 0, 0}, {24, 3, 5, 2, 0, 0}}),
      TrafficBucket::k1Day);
  EXPECT_TRUE(report.gaps.empty());
  ASSERT_TRUE(report.longest_quiet);
  EXPECT_EQ(report.longest_quiet->from, SecondOf({24, 3, 4, 9, 0, 0}));
  EXPECT_EQ(report.longest_quiet->seconds(), 15 * 3600);
  EXPECT_TRUE(report.longest_quiet_exact);
}

TEST(TrafficScan, CallsOutOfTimeOrderCountAsInTimeOrder) {
  const std::vector<Moment> sorted = {
      {24, 3, 4, 8, 0, 0}, {24, 3, 4, 8, 30, 0}, {24, 3, 4, 11, 0, 0}, {24, 3, 4, 11, 10, 0}};
  // The file order is 11:00, 08:00, 11:10, 08:30, so the scan meets calls both before and after
  // those it has already counted. The longest pause, 08:30 to 11:00, lies between calls that are
  // not neighbours in the file.
  const std::vector<Moment> shuffled = {sorted[2], sorted[0], sorted[3], sorted[1]};
  const TrafficReport in_order = ScanBytes(CallsAt(sorted));
  const TrafficReport out_of_order = ScanBytes(CallsAt(shuffled));
  EXPECT_EQ(out_of_order.bucket, in_order.bucket);
  EXPECT_EQ(CallsPerBucket(out_of_order), CallsPerBucket(in_order));
  EXPECT_EQ(out_of_order.first_call, SecondOf(sorted[0]));
  EXPECT_EQ(out_of_order.last_call, SecondOf(sorted[3]));
  ASSERT_TRUE(out_of_order.longest_quiet);
  EXPECT_EQ(out_of_order.longest_quiet->from, SecondOf(sorted[1]));
  EXPECT_EQ(out_of_order.longest_quiet->to, SecondOf(sorted[2]));
  EXPECT_EQ(out_of_order.gaps.size(), in_order.gaps.size());
}

// A quiet time needs a call at each end, so a single call leaves longest_quiet empty and not zero.
TEST(TrafficScan, OneCallGivesOneBucketAndNoQuietTime) {
  const TrafficReport report = ScanBytes(CallsAt({{8, 9, 30, 14, 5, 7}}));
  EXPECT_EQ(report.bucket, TrafficBucket::k1Minute);
  EXPECT_EQ(CallsPerBucket(report), (std::vector<int64_t>{1}));
  EXPECT_TRUE(report.gaps.empty());
  EXPECT_FALSE(report.longest_quiet);
}

// Each record lands in one of three counts: 1 call, 2 without package 100 and 2 whose package 100
// holds an impossible time, 5 in all. The impossible times must not stretch the table, which keeps
// its single bucket.
TEST(TrafficScan, RecordsWithoutAUsableTimeAreCountedApart) {
  const Bytes file = FileBuilder()
                         .Record(CallAt({24, 3, 4, 8, 0, 0}))
                         .Record(RecordBuilder().Owner("55").Add(CalledNumber("66")))
                         .Record(CallAt({24, 13, 4, 8, 0, 0}))  // month 13
                         .Record(CallAt({24, 3, 4, 25, 0, 0}))  // hour 25
                         .Record(RecordBuilder().NoOwner())
                         .bytes();
  const TrafficReport report = ScanBytes(file);
  EXPECT_EQ(report.records, 5);
  EXPECT_EQ(report.calls, 1);
  EXPECT_EQ(report.untimed, 2);
  EXPECT_EQ(report.impossible_time, 2);
  EXPECT_EQ(CallsPerBucket(report), (std::vector<int64_t>{1}));
}

// Finding no call is not an error: the scan still ends as complete and counts the record, but has
// no first bucket to start a table from.
TEST(TrafficScan, AFileWithoutCallsHasNoTable) {
  const TrafficReport report =
      ScanBytes(FileBuilder().Filler(40).Record(RecordBuilder().NoOwner().Add(Charges(4))).bytes());
  EXPECT_EQ(report.ending, TrafficEnding::kComplete);
  EXPECT_EQ(report.records, 1);
  EXPECT_TRUE(report.counts.empty());
  EXPECT_FALSE(report.longest_quiet);
}

// The finest bucket that covers the span in at most 400 bars is chosen. A last call at 06:39:59
// needs exactly 400 minutes; one second later it would need 401, so the scan moves to 5 minutes
// and 400 / 5 + 1 = 81 bars. Ten days would take 961 quarter hours, so they get 241 hours.
TEST(TrafficScan, TheBucketIsChosenFromTheSpanOfTheCalls) {
  const struct {
    Moment last;  // the first call is at 2024-03-04 00:00:00
    TrafficBucket bucket;
    size_t bars;
  } cases[] = {
      {{24, 3, 4, 0, 0, 0}, TrafficBucket::k1Minute, 4},
      {{24, 3, 4, 6, 39, 59}, TrafficBucket::k1Minute, 400},
      {{24, 3, 4, 6, 40, 0}, TrafficBucket::k5Minutes, 81},
      {{24, 3, 4, 23, 59, 0}, TrafficBucket::k5Minutes, 288},
      {{24, 3, 7, 0, 0, 0}, TrafficBucket::k15Minutes, 289},
      {{24, 3, 14, 0, 0, 0}, TrafficBucket::k1Hour, 241},
      {{24, 3, 30, 0, 0, 0}, TrafficBucket::k1Day, 27},
      {{26, 3, 4, 0, 0, 0}, TrafficBucket::k1Day, 731},  // more than 400 days: still days
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(BucketName(c.bucket)) + " " + std::to_string(c.bars));
    // A call in between, so that merging meets calls on both sides.
    const TrafficReport report =
        ScanBytes(CallsAt({{24, 3, 4, 0, 0, 0}, {24, 3, 4, 0, 3, 0}, c.last}));
    EXPECT_EQ(report.bucket, c.bucket);
    EXPECT_EQ(report.counts.size(), c.bars);
  }
}

TEST(TrafficScan, AChosenBucketCountsAsTheSameBucketGiven) {
  // Calls over three days, in and out of order: the counter starts at minutes and merges
  // up to 15 minutes; the result must be what counting at 15 minutes from the start gives.
  std::vector<Moment> calls;
  for (int i = 0; i < 300; ++i) {
    // Steps through the 4320 minutes of three days in a scattered but repeatable order. 7919
    // shares no factor with 4320, so the 300 minutes all differ. For i = 1 the minute is 3599,
    // which gives 6 March 11:59:01; i = 2 goes back to 5 March 23:58:02.
    const int minute_of_run = (i * 7919) % (3 * 24 * 60);
    calls.push_back({24, 3, static_cast<uint8_t>(4 + minute_of_run / 1440),
                     static_cast<uint8_t>(minute_of_run / 60 % 24),
                     static_cast<uint8_t>(minute_of_run % 60), static_cast<uint8_t>(i % 60)});
  }
  // This call and the next fix the span at three full days, whatever the loop produced. That is
  // 288 quarter hours, while 5-minute buckets would need 864, so 15 minutes must be chosen.
  calls.push_back({24, 3, 4, 0, 0, 0});
  calls.push_back({24, 3, 6, 23, 59, 0});
  const TrafficReport chosen = ScanBytes(CallsAt(calls));
  const TrafficReport given = ScanBytes(CallsAt(calls), TrafficBucket::k15Minutes);
  // Were another bucket chosen, the comparisons below would set unlike tables against each other.
  ASSERT_EQ(chosen.bucket, TrafficBucket::k15Minutes);
  ASSERT_EQ(chosen.counts.size(), given.counts.size());
  for (size_t i = 0; i < chosen.counts.size(); ++i) {
    EXPECT_EQ(chosen.counts[i].start, given.counts[i].start);
    EXPECT_EQ(chosen.counts[i].calls, given.counts[i].calls);
    EXPECT_EQ(chosen.counts[i].duration, given.counts[i].duration);
  }
  EXPECT_EQ(chosen.gaps.size(), given.gaps.size());
  ASSERT_TRUE(chosen.longest_quiet && given.longest_quiet);
  EXPECT_EQ(chosen.longest_quiet->from, given.longest_quiet->from);
  EXPECT_EQ(chosen.longest_quiet->to, given.longest_quiet->to);
}

// The first two calls are a day apart and take 1441 minutes. That is accepted, so the 400 bars
// that guide the choice do not limit a given bucket. The third call, two years on, would need over
// a million minutes: the scan ends there and keeps the table of the two calls before it.
TEST(TrafficScan, AGivenBucketTooSmallForTheSpanEndsTheScan) {
  const TrafficReport report =
      ScanBytes(CallsAt({{24, 3, 4, 0, 0, 0}, {24, 3, 5, 0, 0, 0}, {26, 3, 4, 0, 0, 0}}),
                TrafficBucket::k1Minute);
  EXPECT_EQ(report.ending, TrafficEnding::kTooManyBuckets);
  EXPECT_EQ(report.calls, 2);
  EXPECT_EQ(report.counts.size(), 1441u);
}

TEST(TrafficScan, DamageEndsTheScanWithTheRecordsCountedSoFar) {
  const Bytes two_calls = CallsAt({{24, 3, 4, 8, 0, 0}, {24, 3, 4, 9, 0, 0}});
  // This record has a usable time, 10:00, ahead of the package that gets it rejected. The record
  // must still not count at all, so last_call stays at 09:00.
  const Bytes rejected =
      RecordBuilder().NoOwner().Add(DateTimeDuration(24, 3, 4, 10, 0, 0, 5)).Add({99, 0});
  const struct {
    const char* name;
    Bytes damage;
    TrafficEnding ending;
    // Broken framing is found before a record can be judged, so the verdict stays kOk in those
    // cases; only the rejected record sets it.
    Verdict verdict;
  } cases[] = {
      {"block of length 0", {0x81, 0, 0}, TrafficEnding::kDamagedFraming, Verdict::kOk},
      {"record of length 0", {0x84, 0}, TrafficEnding::kDamagedFraming, Verdict::kOk},
      {"rejected package", rejected, TrafficEnding::kRejectedRecord, Verdict::kInvalidPackage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The sound call at 11:00 after the damage shows that the scan stops and does not look for the
    // next record.
    const Bytes file = Concat({two_calls, c.damage, CallAt({24, 3, 4, 11, 0, 0})});
    const TrafficReport report = ScanBytes(file);
    EXPECT_EQ(report.ending, c.ending);
    // The three kinds of damage start at the same place, right after the two calls, so they share
    // one stop position.
    EXPECT_EQ(report.stopped_at, static_cast<int64_t>(two_calls.size()) + 1);
    EXPECT_EQ(report.rejection.verdict, c.verdict);
    EXPECT_EQ(report.records, 2);
    EXPECT_EQ(report.calls, 2);
    EXPECT_EQ(report.last_call, SecondOf({24, 3, 4, 9, 0, 0}));
  }
}

TEST(TrafficScan, AFileThatCannotBeOpenedSaysSo) {
  TempDir dir;
  EXPECT_EQ(ScanTraffic(dir.path("missing")).ending, TrafficEnding::kCannotOpen);
  // A folder exists but is no file to scan, and must end the same way as a missing path.
  EXPECT_EQ(ScanTraffic(dir.root().string()).ending, TrafficEnding::kCannotOpen);
}

TEST(TrafficScan, ProgressReachesTheEndOfTheFileAFewHundredTimesAtMost) {
  // With 2000 records, a report for each record would break the limit of 301 checked below.
  std::vector<Moment> calls(2000, Moment{24, 3, 4, 8, 0, 0});
  TempDir dir;
  const std::string path = dir.Write("IA.ICAMA", CallsAt(calls));
  std::vector<int64_t> positions;
  int64_t size = 0;
  // Calls ScanTraffic directly because ScanBytes takes no progress function. The empty second
  // argument leaves the bucket to the scan.
  ScanTraffic(path, {}, [&](int64_t position, int64_t file_size) {
    positions.push_back(position);
    size = file_size;
  });
  ASSERT_FALSE(positions.empty());
  EXPECT_LE(positions.size(), 301u);
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
  // The last report must come at the very end, one past the file size, or a progress display would
  // stop short.
  EXPECT_EQ(positions.back(), size + 1);
}

}  // namespace
}  // namespace kavu::traffic_test
