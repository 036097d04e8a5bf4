/*
 * Keeps one running count of seconds since 1970 and turns it into the six date and time bytes of
 * each call, so NextCall must be called in record order.
 */
#include "tools/call_timeline.h"

#include <chrono>

namespace kavu::gen {

namespace {

constexpr int64_t kSecondsPerDay = 86400;
// 2024-03-04 00:00:00.
constexpr int64_t kFirstCall = 19786 * kSecondsPerDay;

}  // namespace

CallTimeline::CallTimeline(uint64_t seed, TimeGap gap)
    : random_(seed ^ 0x7469'6D65'6C69'6E65), gap_(gap), second_(kFirstCall) {}

std::array<uint8_t, 6> CallTimeline::NextCall(int64_t record_index) {
  // Comparing with >= lets the gap fall on the first call asked for at or after that index, and
  // the flag adds it only once: with 1500,5 that call moves 18000 seconds on.
  if (!gap_made_ && record_index >= gap_.after_records) {
    second_ += gap_.hours * 3600;
    gap_made_ = true;
  }
  const int64_t day = second_ / kSecondsPerDay, in_day = second_ % kSecondsPerDay;
  const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{day}}};
  const std::array<uint8_t, 6> start = {static_cast<uint8_t>(static_cast<int>(date.year()) - 2000),
                                        static_cast<uint8_t>(static_cast<unsigned>(date.month())),
                                        static_cast<uint8_t>(static_cast<unsigned>(date.day())),
                                        static_cast<uint8_t>(in_day / 3600),
                                        static_cast<uint8_t>(in_day / 60 % 60),
                                        static_cast<uint8_t>(in_day % 60)};
  const bool daytime = in_day >= 8 * 3600 && in_day < 20 * 3600;
  // The step follows the hour of the call being returned, so one at 19:59:50 still takes a daytime
  // step.
  second_ += daytime ? random_.Between(1, 59) : random_.Between(30, 300);
  return start;
}

}  // namespace kavu::gen
