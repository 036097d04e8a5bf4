/*
 * Converts between calendar text and a count of seconds from 1970-01-01 00:00:00, and between
 * bucket sizes and their short names. Parsing checks the layout, then the digits and clock ranges,
 * then the calendar, before it computes a number. Formatting goes the other way, splitting the
 * count into a day and a remainder within it. No function keeps state between calls.
 */
#include "analyse/traffic_time.h"

#include <chrono>
#include <cstdio>

namespace kavu {

namespace {

constexpr int64_t kSecondsPerDay = 86400;

struct BucketNaming {
  TrafficBucket bucket;
  std::string_view name;
};
constexpr BucketNaming kBucketNames[] = {
    {TrafficBucket::k1Minute, "1m"},    {TrafficBucket::k5Minutes, "5m"},
    {TrafficBucket::k15Minutes, "15m"}, {TrafficBucket::k1Hour, "1h"},
    {TrafficBucket::k1Day, "1d"},
};

// Two decimal digits at text[at]; -1 when they are not digits.
int TwoDigits(std::string_view text, size_t at) {
  // Reads two characters without a bounds check, so the caller must have checked the length first.
  const char high = text[at], low = text[at + 1];
  if (high < '0' || high > '9' || low < '0' || low > '9') return -1;
  return (high - '0') * 10 + (low - '0');
}

std::chrono::year_month_day DateOf(int64_t second) {
  // Rounds down, since plain division would put the last day of 1969 on day 0: -1 and -86400 both
  // give day -1, -86401 gives -2.
  const int64_t day = second >= 0 ? second / kSecondsPerDay : (second + 1) / kSecondsPerDay - 1;
  return std::chrono::year_month_day{std::chrono::sys_days{std::chrono::days{day}}};
}

}  // namespace

std::string_view BucketName(TrafficBucket bucket) {
  for (const BucketNaming& naming : kBucketNames)
    if (naming.bucket == bucket) return naming.name;
  return {};
}

std::optional<TrafficBucket> ParseBucketName(std::string_view name) {
  for (const BucketNaming& naming : kBucketNames)
    if (naming.name == name) return naming.bucket;
  return std::nullopt;
}

std::optional<int64_t> CallStartSecond(std::string_view date, std::string_view time) {
  // "20YY-MM-DD" and "HH:MM:SS", as package 100 writes them.
  if (date.size() != 10 || time.size() != 8 || date[4] != '-' || date[7] != '-' || time[2] != ':' ||
      time[5] != ':')
    return std::nullopt;
  const int century = TwoDigits(date, 0), year = TwoDigits(date, 2);
  const int month = TwoDigits(date, 5), day = TwoDigits(date, 8);
  const int hour = TwoDigits(time, 0), minute = TwoDigits(time, 3), second = TwoDigits(time, 6);
  // A -1 from TwoDigits has to be caught here, before month and day are cast to unsigned. Second
  // 60 is refused too.
  if (century < 0 || year < 0 || month < 0 || day < 0 || hour < 0 || hour > 23 || minute < 0 ||
      minute > 59 || second < 0 || second > 59)
    return std::nullopt;
  const std::chrono::year_month_day ymd{std::chrono::year{century * 100 + year},
                                        std::chrono::month{static_cast<unsigned>(month)},
                                        std::chrono::day{static_cast<unsigned>(day)}};
  // Rejects month 0 or 13 and days such as 30 February, which the conversion to sys_days could
  // otherwise turn into another date.
  if (!ymd.ok()) return std::nullopt;
  const int64_t days = std::chrono::sys_days{ymd}.time_since_epoch().count();
  // 1970-01-02 01:00:05 gives 1 * 86400 + 3600 + 5 = 90005.
  return days * kSecondsPerDay + hour * 3600 + minute * 60 + second;
}

std::string FormatSecond(int64_t second) {
  const std::chrono::year_month_day ymd = DateOf(second);
  // Stays in 0..86399 even before 1970, because DateOf rounds down: -1 gives 86399, printed as
  // 23:59:59.
  const int64_t in_day =
      second - std::chrono::sys_days{ymd}.time_since_epoch().count() * kSecondsPerDay;
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(in_day / 3600), static_cast<int>(in_day / 60 % 60),
                static_cast<int>(in_day % 60));
  return text;
}

// With a four-digit year, the first 16 characters end just before the seconds' colon.
std::string FormatMinute(int64_t second) { return FormatSecond(second).substr(0, 16); }

std::string FormatLength(int64_t seconds) {
  char text[48];
  // 90061 splits into 1 day and 3661 seconds, giving "1 day 1:01:01".
  const int64_t days = seconds / kSecondsPerDay, rest = seconds % kSecondsPerDay;
  const int h = static_cast<int>(rest / 3600), m = static_cast<int>(rest / 60 % 60),
            s = static_cast<int>(rest % 60);
  if (days == 0)
    std::snprintf(text, sizeof text, "%d:%02d:%02d", h, m, s);
  else
    std::snprintf(text, sizeof text, "%lld day%s %d:%02d:%02d", static_cast<long long>(days),
                  days == 1 ? "" : "s", h, m, s);
  return text;
}

}  // namespace kavu
