// Time for the traffic scan: the bucket sizes of a traffic table, and call start times as
// seconds. A call's start is the exchange's wall-clock time as package 100 gives it, counted
// as seconds since 1970-01-01 00:00:00 of that clock, with no time zone and no leap seconds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kavu {

// The bucket sizes a traffic table can have, in seconds.
enum class TrafficBucket : int64_t {
  k1Minute = 60,
  k5Minutes = 300,
  k15Minutes = 900,
  k1Hour = 3600,
  k1Day = 86400,
};
inline constexpr TrafficBucket kTrafficBuckets[] = {
    TrafficBucket::k1Minute, TrafficBucket::k5Minutes, TrafficBucket::k15Minutes,
    TrafficBucket::k1Hour, TrafficBucket::k1Day};

inline constexpr int64_t Seconds(TrafficBucket bucket) { return static_cast<int64_t>(bucket); }

// a / b rounded towards minus infinity.
inline constexpr int64_t FloorDiv(int64_t a, int64_t b) {
  return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// The number of the bucket that second falls in, counted from the bucket that begins at 0:
// FloorDiv by the bucket's seconds, each a constant, so that the division of every call
// becomes a multiplication.
inline constexpr int64_t BucketOf(int64_t second, TrafficBucket bucket) {
  switch (bucket) {
    case TrafficBucket::k1Minute:
      return FloorDiv(second, Seconds(TrafficBucket::k1Minute));
    case TrafficBucket::k5Minutes:
      return FloorDiv(second, Seconds(TrafficBucket::k5Minutes));
    case TrafficBucket::k15Minutes:
      return FloorDiv(second, Seconds(TrafficBucket::k15Minutes));
    case TrafficBucket::k1Hour:
      return FloorDiv(second, Seconds(TrafficBucket::k1Hour));
    case TrafficBucket::k1Day:
      break;
  }
  return FloorDiv(second, Seconds(TrafficBucket::k1Day));
}

// "1m", "5m", "15m", "1h", "1d", and back; nothing for any other text.
std::string_view BucketName(TrafficBucket bucket);
std::optional<TrafficBucket> ParseBucketName(std::string_view name);

// "2024-03-04 13:05" (to the minute) and "2024-03-04 13:05:09" (to the second).
std::string FormatMinute(int64_t second);
std::string FormatSecond(int64_t second);
// A length of time as "H:MM:SS", from one day on as "1 day H:MM:SS" or "N days H:MM:SS".
std::string FormatLength(int64_t seconds);

// The seconds of a date text "20YY-MM-DD" and a time text "HH:MM:SS" as package 100 writes
// them; nothing when they name no real moment.
std::optional<int64_t> CallStartSecond(std::string_view date, std::string_view time);

}  // namespace kavu
