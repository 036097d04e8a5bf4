// The longest time without a call when the calls come out of time order: a file's records
// are written when its calls end, so their starts come out of order by up to the longest
// call. Each case counts a sequence of starts and compares the longest quiet time with the
// one the sorted starts give.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "analyse/start_reorder.h"
#include "analyse/traffic_counter.h"

namespace kavu {
namespace {

constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 86400;
constexpr int64_t kWindow = StartReorder::kWindowSeconds;
// 2024-03-04 00:00:00.
constexpr int64_t kStart = 19786 * kDay;

struct Call {
  int64_t start;
  int64_t duration;
};

// The starts in the order a file holds them: the order in which the calls end.
std::vector<int64_t> InTheOrderTheyEnd(std::vector<Call> calls) {
  std::stable_sort(calls.begin(), calls.end(), [](const Call& a, const Call& b) {
    return a.start + a.duration < b.start + b.duration;
  });
  std::vector<int64_t> starts;
  for (const Call& call : calls) starts.push_back(call.start);
  return starts;
}

// Calls a few seconds apart by day and minutes apart by night, for days days, lasting
// seconds to hours, and now and then as long as a record can say.
std::vector<Call> BusyDays(int days, uint32_t seed) {
  std::mt19937 random(seed);
  auto between = [&](int64_t low, int64_t high) {
    return std::uniform_int_distribution<int64_t>(low, high)(random);
  };
  std::vector<Call> calls;
  for (int64_t second = kStart; second < kStart + days * kDay;) {
    const int64_t duration = between(0, 999) == 0  ? between(0, kWindow - 1)
                             : between(0, 99) == 0 ? between(600, 7200)
                                                   : between(0, 600);
    calls.push_back({second, duration});
    const int64_t in_day = second % kDay;
    second += in_day >= 8 * kHour && in_day < 20 * kHour ? between(1, 59) : between(30, 300);
  }
  return calls;
}

// The longest time between two starts that follow each other in time, the earliest first.
QuietTime TrueLongestQuiet(std::vector<int64_t> starts) {
  std::sort(starts.begin(), starts.end());
  QuietTime longest{starts[0], starts[0]};
  for (size_t i = 1; i < starts.size(); ++i)
    if (starts[i] - starts[i - 1] > longest.seconds()) longest = {starts[i - 1], starts[i]};
  return longest;
}

TrafficReport Count(const std::vector<int64_t>& starts,
                    std::optional<TrafficBucket> bucket = std::nullopt) {
  TrafficCounter counter(bucket);
  for (int64_t start : starts) EXPECT_TRUE(counter.Add(start, 60));
  TrafficReport report;
  counter.Report(report);
  return report;
}

// A reported quiet time is always one that the calls have: two starts with none between.
void ExpectAQuietTimeOfTheCalls(const QuietTime& quiet, std::vector<int64_t> starts) {
  std::sort(starts.begin(), starts.end());
  const auto from = std::lower_bound(starts.begin(), starts.end(), quiet.from);
  ASSERT_TRUE(from != starts.end() && *from == quiet.from);
  const auto to = std::upper_bound(starts.begin(), starts.end(), quiet.from);
  ASSERT_TRUE(to != starts.end());
  EXPECT_EQ(*to, quiet.to);
}

// Calls every hour for days days from kStart + offset, and the starts given.
std::vector<int64_t> Hourly(int64_t offset, int days, std::vector<int64_t> starts = {}) {
  for (int64_t hour = 0; hour < days * 24; ++hour) starts.push_back(kStart + offset + hour * kHour);
  return starts;
}

TEST(LongestQuiet, IsExactForCallsOutOfOrderWithinTheWindow) {
  const std::vector<int64_t> busy = InTheOrderTheyEnd(BusyDays(3, 1));
  std::vector<int64_t> reversed_days = Hourly(0, 20);
  reversed_days.push_back(kStart + 10 * kDay + 1800);  // the one quiet time of half an hour
  std::sort(reversed_days.rbegin(), reversed_days.rend());
  // Starts every second but for the gaps given, in time order: the reorder hands them on 64
  // seconds at a time, so the gaps lie inside one such word or across two.
  const auto every_second_but = [](std::vector<std::pair<int64_t, int64_t>> gaps) {
    std::vector<int64_t> starts;
    for (int64_t second = kStart + 3; second < kStart + 600; ++second) {
      bool in_gap = false;
      for (const auto& [from, to] : gaps) in_gap = in_gap || (second > from && second < to);
      if (!in_gap) starts.push_back(second);
    }
    return starts;
  };
  const struct {
    const char* name;
    std::vector<int64_t> starts;
    std::optional<TrafficBucket> bucket;
  } cases[] = {
      {"in time order", {kStart, kStart + 100, kStart + 250}, {}},
      {"ended in another order, by the minute", {kStart, kStart + 100, kStart + 50}, {}},
      {"ended in another order, by the hour",
       {kStart, kStart + 100, kStart + 50},
       TrafficBucket::k1Hour},
      {"ended in another order, by the day",
       {kStart, kStart + 100, kStart + 50},
       TrafficBucket::k1Day},
      {"the longest quiet time across buckets",
       {kStart + 3000, kStart + 7300, kStart + 10, kStart + 3590},
       TrafficBucket::k1Hour},
      {"equal starts", {kStart + 60, kStart, kStart + 60, kStart, kStart + 200}, {}},
      {"busy days in the order their calls end", busy, {}},
      {"busy days by the minute", busy, TrafficBucket::k1Minute},
      {"three weeks backwards", reversed_days, {}},
      {"one gap of seven seconds inside 64", every_second_but({{kStart + 70, kStart + 77}}), {}},
      {"two equal gaps inside 64, the earlier first",
       every_second_but({{kStart + 140, kStart + 145}, {kStart + 150, kStart + 155}}),
       {}},
      {"a longer gap after a shorter one",
       every_second_but({{kStart + 200, kStart + 203}, {kStart + 230, kStart + 238}}),
       TrafficBucket::k1Minute},
      {"a gap across two words", every_second_but({{kStart + 250, kStart + 262}}), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TrafficReport report = Count(c.starts, c.bucket);
    ASSERT_TRUE(report.longest_quiet);
    EXPECT_TRUE(report.longest_quiet_exact);
    const QuietTime truth = TrueLongestQuiet(c.starts);
    EXPECT_EQ(report.longest_quiet->from, truth.from);
    EXPECT_EQ(report.longest_quiet->to, truth.to);
  }
}

// A start that comes more than the window after a later one: where it lies decides whether
// the longest quiet time is still known. Calls every hour for 200 days (more than the window)
// from one day on; on day 0, calls at 00:00, 12:00 and 20:00, then the late starts.
TEST(LongestQuiet, ACallLaterThanTheWindowSaysWhenTheFigureIsNoLongerExact) {
  ASSERT_LT(200 * kDay - kWindow, 10 * kDay);  // day 0 is handed on before the late starts
  const struct {
    const char* name;
    std::vector<int64_t> late;
    bool exact;
    int64_t reported;  // the longest quiet time reported
  } cases[] = {
      {"before the day's first call", {kStart - 2 * kHour}, true, 12 * kHour},
      {"after the day's last call", {kStart + 22 * kHour}, true, 12 * kHour},
      {"inside a shorter quiet time", {kStart + 14 * kHour}, true, 12 * kHour},
      // Split into 6 hours and 6: the 8 hours from 12:00 to 20:00 were not the longest, and
      // are not known any more.
      {"inside the longest quiet time", {kStart + 6 * kHour}, false, 6 * kHour},
      {"splitting both", {kStart + 6 * kHour, kStart + 14 * kHour}, false, 6 * kHour},
      {"on a call of the day", {kStart + 12 * kHour}, true, 12 * kHour},
      {"in a day of no call", {kStart - 3 * kDay}, true, 3 * kDay},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int64_t> starts =
        Hourly(kDay, 200, {kStart, kStart + 12 * kHour, kStart + 20 * kHour});
    starts.insert(starts.end(), c.late.begin(), c.late.end());
    const TrafficReport report = Count(starts);
    ASSERT_TRUE(report.longest_quiet);
    EXPECT_EQ(report.longest_quiet_exact, c.exact);
    EXPECT_EQ(report.longest_quiet->seconds(), c.reported);
    ExpectAQuietTimeOfTheCalls(*report.longest_quiet, starts);
    EXPECT_EQ(report.first_call, std::min(kStart, c.late.front()));
  }
}

// Starts in every order, some late by more than the window: a figure marked exact is the
// true one, and any other is a quiet time the calls have, no longer than the true one. Each
// trial has a few calls over its first three days and calls minutes apart after them for
// longer than the window; some of the first days' calls are moved a few places along, or to
// the end of the file.
TEST(LongestQuiet, IsNeverAWrongFigureMarkedExact) {
  std::mt19937 random(7);
  auto between = [&](int64_t low, int64_t high) {
    return std::uniform_int_distribution<int64_t>(low, high)(random);
  };
  int inexact = 0;
  for (int trial = 0; trial < 60; ++trial) {
    SCOPED_TRACE(trial);
    std::vector<int64_t> starts;
    for (int i = 0; i < 30; ++i) starts.push_back(between(kStart, kStart + 3 * kDay));
    std::sort(starts.begin(), starts.end());
    for (int64_t second = kStart + 3 * kDay; second < kStart + 4 * kDay + kWindow;)
      starts.push_back(second += between(60, 3600));
    for (int moves = trial % 6; moves > 0; --moves) {
      const auto from = starts.begin() + between(0, 29);
      if (trial % 2 == 0) {
        std::rotate(from, from + 1, starts.end());
      } else {
        std::iter_swap(from, from + between(1, 5));
      }
    }
    const TrafficReport report = Count(starts);
    ASSERT_TRUE(report.longest_quiet);
    const QuietTime truth = TrueLongestQuiet(starts);
    ExpectAQuietTimeOfTheCalls(*report.longest_quiet, starts);
    if (report.longest_quiet_exact)
      EXPECT_EQ(report.longest_quiet->seconds(), truth.seconds());
    else
      EXPECT_LE(report.longest_quiet->seconds(), truth.seconds());
    inexact += !report.longest_quiet_exact;
  }
  EXPECT_GT(inexact, 0);  // the trials reach the case they are about
}

}  // namespace
}  // namespace kavu
