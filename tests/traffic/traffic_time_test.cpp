// Call start times from the date and time texts of package 100, and how the traffic table
// writes times and lengths.
#include "analyse/traffic_time.h"

#include <gtest/gtest.h>

namespace kavu {
namespace {

TEST(CallStartSecond, RealMomentsCountFrom1970) {
  // Thirty years of 365 days plus 7 leap days make 10957 days; times 86400 that is 946684800, with
  // no time zone shift.
  EXPECT_EQ(CallStartSecond("2000-01-01", "00:00:00"), 946684800);
  // One second before 2024-03-01 00:00:00, which is 1709251200; a missed leap day would be off by
  // 86400.
  EXPECT_EQ(CallStartSecond("2024-02-29", "23:59:59"), 1709251199);
}

TEST(CallStartSecond, TextsThatNameNoMomentGiveNothing) {
  // Each row pairs one bad text with a good one, so a failure points at the check for that text.
  const struct {
    const char* date;
    const char* time;
  } cases[] = {
      {"2023-02-29", "10:00:00"},  // no leap day in 2023
      {"2024-04-31", "10:00:00"}, {"2024-13-01", "10:00:00"}, {"2024-00-10", "10:00:00"},
      {"2024-01-00", "10:00:00"}, {"2024-01-10", "24:00:00"}, {"2024-01-10", "10:60:00"},
      {"2024-01-10", "10:00:60"}, {"2024-01-10", ""},         {"", "10:00:00"},
      {"20AB-01-10", "10:00:00"}, {"2024-01-10", "1:00:00"},
  };
  for (const auto& c : cases)
    EXPECT_FALSE(CallStartSecond(c.date, c.time)) << c.date << ' ' << c.time;
}

TEST(TrafficTimeText, MinutesSecondsAndLengths) {
  const int64_t second = *CallStartSecond("2024-03-04", "13:05:09");
  EXPECT_EQ(FormatSecond(second), "2024-03-04 13:05:09");
  EXPECT_EQ(FormatMinute(second), "2024-03-04 13:05");
  EXPECT_EQ(FormatLength(0), "0:00:00");
  EXPECT_EQ(FormatLength(5 * 3600 + 7 * 60 + 3), "5:07:03");
  // The whole day is taken off first and the remaining 61 seconds are written as 0:01:01; one day
  // takes the singular.
  EXPECT_EQ(FormatLength(86400 + 61), "1 day 0:01:01");
  EXPECT_EQ(FormatLength(3 * 86400), "3 days 0:00:00");
}

TEST(TrafficBucketName, EveryBucketReadsBackFromItsName) {
  // A name that does not parse gives no value, which equals no bucket and so fails here.
  for (TrafficBucket bucket : kTrafficBuckets)
    EXPECT_EQ(ParseBucketName(BucketName(bucket)), bucket);
  EXPECT_FALSE(ParseBucketName("2h"));
  EXPECT_FALSE(ParseBucketName(""));
}

}  // namespace
}  // namespace kavu
