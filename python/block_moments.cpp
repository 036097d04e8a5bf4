#include "python/block_moments.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "analyse/traffic_time.h"

namespace kavu {

namespace {

constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;

// A day, and a time of day, that name no real moment; any real date or time of day parts
// the same way.
constexpr std::string_view kMidnight = "00:00:00";
constexpr std::string_view kSomeDay = "2000-01-01";

// The nanoseconds of each of the new texts of a column, through part(text) (its seconds),
// after those before; kNotATime where there are none.
template <typename Part>
void AddNanoseconds(const TextRun& texts, Part part, std::vector<int64_t>& nanoseconds) {
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::optional<int64_t> seconds = part(texts[i]);
    nanoseconds.push_back(seconds ? *seconds * kNanosecondsPerSecond : kNotATime);
  }
}

}  // namespace

void BlockMoments::Add(const CallPart& part) {
  const CallColumn& date = part.columns[static_cast<size_t>(part.date_column)];
  const CallColumn& time = part.columns[static_cast<size_t>(part.time_column)];
  const int64_t some_day = *CallStartSecond(kSomeDay, kMidnight);
  AddNanoseconds(date.texts, [](std::string_view d) { return CallStartSecond(d, kMidnight); },
                 days_);
  AddNanoseconds(time.texts, [some_day](std::string_view t) {
    const std::optional<int64_t> second = CallStartSecond(kSomeDay, t);
    return second ? std::optional<int64_t>(*second - some_day) : std::nullopt;
  }, times_);
  // Room for all the calls the block will hold, about, at its first part.
  const auto calls = static_cast<size_t>(part.calls);
  const size_t needed = std::max(moments_.size() + calls, static_cast<size_t>(part.room));
  if (needed > moments_.capacity()) moments_.reserve(std::max(needed, 2 * moments_.capacity()));
  for (size_t i = 0; i < calls; ++i) {
    const int32_t d = date.codes[i], t = time.codes[i];
    int64_t moment = kNotATime;
    if (d >= 0 && t >= 0) {
      const int64_t day = days_[static_cast<size_t>(d)];
      const int64_t in_day = times_[static_cast<size_t>(t)];
      if (day != kNotATime && in_day != kNotATime) moment = day + in_day;
    }
    moments_.push_back(moment);
  }
}

LargeVector<int64_t> BlockMoments::Take() {
  days_.clear();
  times_.clear();
  return std::exchange(moments_, {});
}

}  // namespace kavu
