// The Traffic tab's gap list and summary, as both windows show them: the gaps, the longest
// time without a call with "at least" where the scan could not be exact, and the summary with
// the ending of a scan that stopped early.
#include "ui/chart/traffic_texts.h"

#include <gtest/gtest.h>

namespace kavu::chart {
namespace {

// 2024-03-04 00:00:00.
constexpr int64_t kMidnight = int64_t{19786} * 86400;

// Three quarter-hour buckets of which the middle one is empty, from kMidnight on.
TrafficReport ReportWithAGap() {
  TrafficReport report;
  report.bucket = TrafficBucket::k15Minutes;
  report.calls = 2;
  report.untimed = 3;
  report.impossible_time = 1;
  report.counts = {{kMidnight, 1, 10}, {kMidnight + 900, 0, 0}, {kMidnight + 1800, 1, 10}};
  report.gaps = {{kMidnight + 900, kMidnight + 1800, 1, kMidnight + 60, kMidnight + 1860}};
  report.longest_quiet = QuietTime{kMidnight + 60, kMidnight + 1860};
  return report;
}

TEST(TrafficTexts, TheGapListNamesEachGapAndTheLongestTimeWithoutACall) {
  const TrafficReport report = ReportWithAGap();
  EXPECT_EQ(GapListEntries(report),
            (std::vector<std::string>{"2024-03-04 00:15\n  to 00:30 (1 x 15m)\n  no call for 0:30:00",
                                      "Longest without a call:\n  0:30:00 from\n  2024-03-04 00:01:00"}));
}

TEST(TrafficTexts, ALongestTimeTheScanCouldNotPlaceExactlyReadsAtLeast) {
  TrafficReport report = ReportWithAGap();
  report.longest_quiet_exact = false;
  EXPECT_EQ(GapListEntries(report).back(),
            "Longest without a call:\n  at least 0:30:00 from\n  2024-03-04 00:01:00");
}

TEST(TrafficTexts, WithoutAGapTheListSaysNoneOrNoCall) {
  TrafficReport report = ReportWithAGap();
  report.gaps.clear();
  report.longest_quiet.reset();
  EXPECT_EQ(GapListEntries(report), std::vector<std::string>{"None"});
  report.counts.clear();
  EXPECT_EQ(GapListEntries(report), std::vector<std::string>{"No call"});
}

TEST(TrafficTexts, TheSummaryCountsTheCallsAndSaysWhyAScanStoppedEarly) {
  struct Case {
    TrafficEnding ending;
    std::string summary;
  };
  const std::string counted = "2 calls in buckets of 15m, 4 without a time";
  const Case cases[] = {
      {TrafficEnding::kComplete, counted},
      {TrafficEnding::kDamagedFraming,
       counted + ". Damaged framing after file position 77: counted up to there"},
      {TrafficEnding::kRejectedRecord,
       counted + ". The record at file position 77 does not decode: counted up to there"},
      {TrafficEnding::kTooManyBuckets, counted + ". Too many buckets at file position 77"},
      {TrafficEnding::kReadFailed,
       counted + ". The file could not be read after file position 77: counted up to there"},
      {TrafficEnding::kCannotOpen, "Cannot open the input file"},
  };
  for (const Case& c : cases) {
    TrafficReport report = ReportWithAGap();
    report.ending = c.ending;
    report.stopped_at = 77;
    EXPECT_EQ(TrafficSummary(report), c.summary);
  }
}

}  // namespace
}  // namespace kavu::chart
