/*
 * Parses the bounds of a filter and tests calls against them. Both sides are text with zero-padded
 * fields of fixed width, from year down to second, so comparing strings compares times. Keeps does
 * not check the form of its bounds: they must already look as ParseFilterTime and
 * ParseNumberPrefix return them.
 */
#include "outputs/call_filter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>

namespace kavu {

namespace {

constexpr size_t kDateLength = 10;  // YYYY-MM-DD
constexpr size_t kTimeLength = 8;   // HH:MM:SS

// The number of the two digits at text[at], or -1 when they are not two digits.
int TwoDigits(std::string_view text, size_t at) {
  // Nothing here checks the length, so callers must do it first. The cast matters because isdigit
  // is undefined for negative char values.
  if (!std::isdigit(static_cast<unsigned char>(text[at])) ||
      !std::isdigit(static_cast<unsigned char>(text[at + 1])))
    return -1;
  return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// A day that exists in the calendar, "YYYY-MM-DD".
bool IsDate(std::string_view text) {
  if (text.size() != kDateLength || text[4] != '-' || text[7] != '-') return false;
  const int century = TwoDigits(text, 0), year = TwoDigits(text, 2);
  const int month = TwoDigits(text, 5), day = TwoDigits(text, 8);
  // A -1 for month or day stops here too, before the casts to unsigned.
  if (century < 0 || year < 0 || month < 1 || day < 1) return false;
  // ok() knows month lengths and leap years: 2024-02-29 passes, 2023-02-29 does not.
  return std::chrono::year_month_day{std::chrono::year{century * 100 + year},
                                     std::chrono::month{static_cast<unsigned>(month)},
                                     std::chrono::day{static_cast<unsigned>(day)}}
      .ok();
}

bool IsTimeOfDay(std::string_view text) {
  if (text.size() != kTimeLength || text[2] != ':' || text[5] != ':') return false;
  const int hour = TwoDigits(text, 0);
  const int minute = TwoDigits(text, 3);
  const int second = TwoDigits(text, 6);
  return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

}  // namespace

bool CallFilter::Keeps(const CallFields& fields) const {
  if (!since.empty() || !until.empty()) {
    const std::string_view date = fields.PrintedText(slot::kDate);
    const std::string_view time = fields.PrintedText(slot::kTime);
    // The lengths also guard the copies below, which fill exactly 10 + 1 + 8 = 19 characters.
    if (date.size() != kDateLength || time.size() != kTimeLength) return false;
    std::array<char, kDateLength + 1 + kTimeLength> stamp;
    std::copy(date.begin(), date.end(), stamp.begin());
    stamp[kDateLength] = ' ';
    std::copy(time.begin(), time.end(), stamp.begin() + kDateLength + 1);
    const std::string_view call(stamp.data(), stamp.size());
    if (!since.empty() && call < since) return false;
    // With until "2024-03-02 00:00:00", a call at 2024-03-01 23:59:59 is kept and one at midnight
    // is dropped.
    if (!until.empty() && call >= until) return false;
  }
  // An unset prefix is empty, and every text starts with it. The comparison is case-sensitive.
  return fields.PrintedText(slot::kCallingId).starts_with(calling_prefix) &&
         fields.PrintedText(slot::kCalledId).starts_with(called_prefix);
}

std::optional<std::string> ParseFilterTime(std::string_view text) {
  if (text.size() == kDateLength && IsDate(text)) return std::string(text) + " 00:00:00";
  // The size is tested first, so the index and both substr calls stay in range.
  if (text.size() == kDateLength + 1 + kTimeLength && text[kDateLength] == ' ' &&
      IsDate(text.substr(0, kDateLength)) && IsTimeOfDay(text.substr(kDateLength + 1)))
    return std::string(text);
  return std::nullopt;
}

std::optional<std::string> ParseNumberPrefix(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::string prefix;
  for (const char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    // "49a" becomes "49A".
    prefix += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return prefix;
}

}  // namespace kavu
