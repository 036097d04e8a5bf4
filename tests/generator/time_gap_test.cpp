// kavu-gen --gap AFTER,HOURS: calls in time order with one gap, and nothing else changed.
#include <gtest/gtest.h>

#include "analyse/traffic_scan.h"
#include "tests/fixtures/billing_bytes.h"
#include "tools/billing_generator.h"
#include "tools/gen_options.h"

namespace kavu::gen {
namespace {

// A gap may come after record 0, but it needs at least one hour. Exactly two numbers are taken: a
// missing, negative or third part is refused, and so is an hour count as large as 1000000.
TEST(TimeGapOption, ReadsAfterAndHours) {
  EXPECT_EQ(ParseTimeGap("1500,5")->after_records, 1500);
  EXPECT_EQ(ParseTimeGap("1500,5")->hours, 5);
  EXPECT_EQ(ParseTimeGap("0,1")->after_records, 0);
  for (const char* text :
       {"", "1500", "1500,", ",5", "1500,0", "-1,5", "1500,5,1", "a,b", "1,1000000"})
    EXPECT_FALSE(ParseTimeGap(text)) << '"' << text << '"';
}

GenerationRequest Records(int64_t count) { return {GenerationRequest::Limit::kRecords, count, 3}; }

// Two streams of the same seed are compared byte by byte, which needs equal sizes first.
TEST(TimeGapOption, OnlyTheDatesAndTimesChange) {
  GenerationStats plain_stats, gap_stats;
  const std::vector<uint8_t> plain = GenerateBillingBytes(Records(2000), &plain_stats);
  const std::vector<uint8_t> with_gap =
      GenerateBillingBytes(Records(2000), &gap_stats, TimeGap{1000, 5});
  ASSERT_EQ(plain.size(), with_gap.size());
  EXPECT_EQ(plain_stats.packages, gap_stats.packages);
  EXPECT_EQ(plain_stats.records_with_time, gap_stats.records_with_time);
  size_t differing = 0;
  for (size_t i = 0; i < plain.size(); ++i) differing += plain[i] != with_gap[i];
  // A call's date and time take six bytes: year, month, day, hour, minute and second. More
  // differing bytes than that per timed record would mean something else had changed.
  EXPECT_LE(differing, static_cast<size_t>(6 * gap_stats.records_with_time));
  EXPECT_GT(differing, 0u);
}

TEST(TimeGapOption, TheTrafficScanFindsTheGapAfterTheGivenRecord) {
  fixture::TempDir dir;
  const std::string path = dir.path("IA.ICAMA");
  GenerationStats stats;
  std::string error;
  ASSERT_TRUE(WriteBillingFile(path, Records(3000), stats, error, TimeGap{1500, 5})) << error;
  // Records without a time are not calls to the scan, hence the comparison with records_with_time.
  const TrafficReport report = ScanTraffic(path);
  EXPECT_EQ(report.ending, TrafficEnding::kComplete);
  EXPECT_EQ(report.calls, stats.records_with_time);
  EXPECT_EQ(report.impossible_time, 0);
  EXPECT_TRUE(report.longest_quiet_exact);
  ASSERT_TRUE(report.longest_quiet);
  // Five hours, plus the few minutes at most between two calls by night.
  EXPECT_GE(report.longest_quiet->seconds(), 5 * 3600);
  // Between 18000 and 18300 seconds.
  EXPECT_LE(report.longest_quiet->seconds(), 5 * 3600 + 300);
  ASSERT_EQ(report.gaps.size(), 1u);
  EXPECT_EQ(report.gaps[0].quiet_from, report.longest_quiet->from);
  // The generated calls start exactly at midnight.
  EXPECT_EQ(report.first_call, *CallStartSecond("2024-03-04", "00:00:00"));
}

}  // namespace
}  // namespace kavu::gen
