/*
 * Turns moments into billing records and files, scans such files, and compares two scan reports. A
 * moment goes two ways: into the bytes of a record, and through SecondOf into the second a report
 * should show for it, so tests can state both input and result as moments.
 */
#include "tests/traffic/traffic_fixture.h"

#include <gtest/gtest.h>

namespace kavu::traffic_test {

using namespace fixture;

// The fields go in unchecked, so a test can build a record with month 13 or hour 25.
Bytes CallAt(const Moment& m, uint32_t duration) {
  return RecordBuilder()
      .Owner("123")
      .Add(DateTimeDuration(m.year, m.month, m.day, m.hour, m.minute, m.second, duration))
      .Add(CalledNumber("987"));
}

Bytes CallsAt(const std::vector<Moment>& moments, uint32_t duration) {
  FileBuilder file;
  for (const Moment& moment : moments) file.Filler().Record(CallAt(moment, duration));
  return file.bytes();
}

int64_t SecondOf(const Moment& m) {
  auto two = [](int v) {
    return std::string(1, static_cast<char>('0' + v / 10)) + static_cast<char>('0' + v % 10);
  };
  // The result is dereferenced unchecked, so the moment must be a real date and time.
  return *CallStartSecond("20" + two(m.year) + "-" + two(m.month) + "-" + two(m.day),
                          two(m.hour) + ":" + two(m.minute) + ":" + two(m.second));
}

TrafficReport ScanBytes(const Bytes& bytes, std::optional<TrafficBucket> bucket) {
  // The folder must live until the scan has returned, as it holds the scanned file.
  TempDir dir;
  return ScanTraffic(dir.Write("IA.ICAMA", bytes), bucket);
}

void ExpectSameCounts(const TrafficReport& got, const TrafficReport& want) {
  EXPECT_EQ(got.bucket, want.bucket);
  // A failed ASSERT leaves only this function; it keeps the loop from indexing past the shorter
  // list.
  ASSERT_EQ(got.counts.size(), want.counts.size());
  for (size_t i = 0; i < got.counts.size(); ++i) {
    EXPECT_EQ(got.counts[i].start, want.counts[i].start) << "bucket " << i;
    EXPECT_EQ(got.counts[i].calls, want.counts[i].calls) << "bucket " << i;
    EXPECT_EQ(got.counts[i].duration, want.counts[i].duration) << "bucket " << i;
  }
  ASSERT_EQ(got.gaps.size(), want.gaps.size());
  for (size_t i = 0; i < got.gaps.size(); ++i) {
    EXPECT_EQ(got.gaps[i].start, want.gaps[i].start) << "gap " << i;
    EXPECT_EQ(got.gaps[i].quiet_from, want.gaps[i].quiet_from) << "gap " << i;
    EXPECT_EQ(got.gaps[i].quiet_to, want.gaps[i].quiet_to) << "gap " << i;
  }
  ASSERT_EQ(got.longest_quiet.has_value(), want.longest_quiet.has_value());
  if (got.longest_quiet) {
    EXPECT_EQ(got.longest_quiet->from, want.longest_quiet->from);
    EXPECT_EQ(got.longest_quiet->to, want.longest_quiet->to);
  }
  EXPECT_EQ(got.longest_quiet_exact, want.longest_quiet_exact);
  EXPECT_EQ(got.first_call, want.first_call);
  EXPECT_EQ(got.last_call, want.last_call);
}

}  // namespace kavu::traffic_test
