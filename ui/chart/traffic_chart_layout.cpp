#include "ui/chart/traffic_chart_layout.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>

namespace kavu::chart {

namespace {

constexpr int kLeftMargin = 40;  // room for the values of the grid lines
constexpr int kTopMargin = 20;   // room for the value axis' caption
constexpr int kRightMargin = 8;
constexpr int kBottomMargin = 44;  // two lines of time labels and the time axis' caption
constexpr int kTextHeight = 12;
constexpr int kLeastLabelSpacing = 56;  // pixels between two time labels at least
constexpr int64_t kSecondsPerDay = 86400;

// Label steps under a day, in seconds; a step is used when it is a whole number of buckets
// and its labels stand far enough apart.
constexpr int64_t kClockSteps[] = {60,       300,      900,      1800,     3600,
                                   2 * 3600, 3 * 3600, 6 * 3600, 12 * 3600};

// Label steps of a day or more, on the calendar, so that the labels fall on tidy dates: every
// day, some days of each month, the first of every few months, the first of every few years.
struct CalendarStep {
  enum Kind { kEveryDay, kDaysOfMonth, kMonths, kYears } kind;
  int every;        // kDaysOfMonth: days 1, 1 + every, ...; kMonths, kYears: every n-th
  int fewest_days;  // the shortest distance between two of its labels
};
constexpr CalendarStep kCalendarSteps[] = {
    {CalendarStep::kEveryDay, 1, 1},     {CalendarStep::kDaysOfMonth, 5, 3},
    {CalendarStep::kDaysOfMonth, 10, 8}, {CalendarStep::kMonths, 1, 28},
    {CalendarStep::kMonths, 3, 89},      {CalendarStep::kMonths, 6, 181},
    {CalendarStep::kYears, 1, 365},      {CalendarStep::kYears, 2, 730},
    {CalendarStep::kYears, 5, 1826},     {CalendarStep::kYears, 10, 3652},
    {CalendarStep::kYears, 20, 7305},    {CalendarStep::kYears, 50, 18262},
    {CalendarStep::kYears, 100, 36524}};

bool IsLabelDay(const CalendarStep& step, const std::chrono::year_month_day& date) {
  const int day = static_cast<int>(static_cast<unsigned>(date.day()));
  const int month = static_cast<int>(static_cast<unsigned>(date.month()));
  switch (step.kind) {
    case CalendarStep::kEveryDay:
      return true;
    case CalendarStep::kDaysOfMonth:
      return day % step.every == 1 && day + step.every / 2 <= 31;
    case CalendarStep::kMonths:
      return day == 1 && (month - 1) % step.every == 0;
    case CalendarStep::kYears:
      return day == 1 && month == 1 && static_cast<int>(date.year()) % step.every == 0;
  }
  return false;
}

// The first column of bucket index: bars, gaps and ticks share these borders.
class Columns {
 public:
  Columns(const Box& plot, size_t buckets)
      : left_(plot.left), width_(static_cast<double>(plot.width) / static_cast<double>(buckets)) {}
  int At(int64_t index) const {
    return left_ + static_cast<int>(std::floor(static_cast<double>(index) * width_));
  }
  double width() const { return width_; }

 private:
  int left_;
  double width_;
};

int64_t ScaleTop(const TrafficReport& report) {
  int64_t most = 0;
  for (const TrafficCount& count : report.counts) most = std::max(most, count.calls);
  for (int64_t power = 1;; power *= 10)
    for (int64_t factor : {1, 2, 5})
      if (factor * power >= most) return factor * power;
}

void LayOutBars(const TrafficReport& report, const Columns& columns, ChartLayout& layout) {
  const Box& plot = layout.plot;
  for (size_t i = 0; i < report.counts.size(); ++i) {
    const int left = columns.At(static_cast<int64_t>(i));
    int width = std::max(1, columns.At(static_cast<int64_t>(i) + 1) - left);
    if (width > 3) --width;
    const double share =
        static_cast<double>(report.counts[i].calls) / static_cast<double>(layout.scale_top);
    const int height = static_cast<int>(std::lround(share * plot.height));
    layout.bars.push_back(Box{left, plot.end_y() - height, width, height});
  }
  layout.axes.push_back(Line{plot.left, plot.end_y(), plot.end_x() - 1, plot.end_y()});
}

void LayOutGaps(const TrafficReport& report, const Columns& columns, ChartLayout& layout) {
  const int64_t bucket = Seconds(report.bucket);
  const int64_t first = report.counts.front().start;
  for (const TrafficGap& gap : report.gaps) {
    const int left = columns.At((gap.start - first) / bucket);
    const int right = columns.At((gap.end - first) / bucket);
    layout.gaps.push_back(Box{left, layout.plot.top, right - left, layout.plot.height});
  }
}

// Grid lines at whole numbers of calls: four or five of them, or one per call below that.
void LayOutValueAxis(const TrafficReport& report, ChartLayout& layout) {
  const Box& plot = layout.plot;
  const int64_t top = layout.scale_top;
  const int64_t lines = top % 4 == 0 ? 4 : top % 5 == 0 ? 5 : top;
  for (int64_t line = 0; line <= lines; ++line) {
    const int y = plot.end_y() - static_cast<int>(plot.height * line / lines);
    if (line > 0) layout.grid.push_back(Line{plot.left, y, plot.end_x() - 1, y});
    layout.labels.push_back(Text{Box{0, y - 8, kLeftMargin - 4, 16},
                                 std::to_string(top * line / lines), Align::kRight});
  }
  layout.axes.push_back(Line{plot.left - 1, plot.top, plot.left - 1, plot.end_y()});
  layout.captions.push_back(Text{Box{2, 2, plot.end_x() - 2, kTextHeight},
                                 "Calls started per " + std::string(BucketName(report.bucket)),
                                 Align::kLeft, true});
}

// One tick with its label: the first line under the tick, the second under it only where it
// differs from the second line of the tick before.
void AddTick(ChartLayout& layout, int x, const std::string& first_line,
             const std::string& second_line, std::string& last_second_line) {
  const int y = layout.plot.end_y();
  layout.ticks.push_back(Line{x, y, x, y + 3});
  layout.labels.push_back(
      Text{Box{x - 30, y + 4, 60, kTextHeight}, first_line, Align::kCentre, true});
  if (!second_line.empty() && second_line != last_second_line)
    layout.labels.push_back(
        Text{Box{x - 30, y + 16, 60, kTextHeight}, second_line, Align::kCentre, true});
  last_second_line = second_line;
}

// Labels at whole multiples of a step under a day: hours and minutes, with the date under the
// first label of each day. False when no such step leaves room between its labels.
bool LayOutClockTicks(const TrafficReport& report, const Columns& columns, ChartLayout& layout) {
  const int64_t bucket = Seconds(report.bucket);
  const int64_t first = report.counts.front().start;
  const int64_t end = report.counts.back().start + bucket;
  for (int64_t step : kClockSteps) {
    if (step % bucket != 0 ||
        static_cast<double>(step / bucket) * columns.width() < kLeastLabelSpacing)
      continue;
    std::string last_date;
    for (int64_t at = (first + step - 1) / step * step; at <= end; at += step) {
      const std::string moment = FormatMinute(at);  // "2024-03-04 13:05"
      AddTick(layout, columns.At((at - first) / bucket), moment.substr(11), moment.substr(5, 5),
              last_date);
    }
    return true;
  }
  return false;
}

// Labels on tidy dates: month and day with the year under the first label of each year, or
// the year alone for steps of years.
void LayOutCalendarTicks(const TrafficReport& report, const Columns& columns, ChartLayout& layout) {
  const int64_t bucket = Seconds(report.bucket);
  const int64_t first = report.counts.front().start;
  const int64_t end = report.counts.back().start + bucket;
  const double day_width = columns.width() * static_cast<double>(kSecondsPerDay / bucket);
  const CalendarStep* chosen = &kCalendarSteps[std::size(kCalendarSteps) - 1];
  for (const CalendarStep& step : kCalendarSteps)
    if (step.fewest_days * day_width >= kLeastLabelSpacing) {
      chosen = &step;
      break;
    }
  std::string last_year;
  for (int64_t day = (first + kSecondsPerDay - 1) / kSecondsPerDay; day * kSecondsPerDay <= end;
       ++day) {
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{day}}};
    if (!IsLabelDay(*chosen, date)) continue;
    const int64_t at = day * kSecondsPerDay;
    const std::string moment = FormatMinute(at);
    const int x = columns.At((at - first) / bucket);
    if (chosen->kind == CalendarStep::kYears)
      AddTick(layout, x, moment.substr(0, 4), {}, last_year);
    else
      AddTick(layout, x, moment.substr(5, 5), moment.substr(0, 4), last_year);
  }
}

void LayOutTimeAxis(const TrafficReport& report, const Columns& columns, ChartLayout& layout) {
  const bool days = report.bucket == TrafficBucket::k1Day;
  if (days || !LayOutClockTicks(report, columns, layout))
    LayOutCalendarTicks(report, columns, layout);
  const Box& plot = layout.plot;
  layout.captions.push_back(Text{Box{plot.left, plot.end_y() + 30, plot.width, kTextHeight},
                                 days ? "Date of the call's start" : "Time of the call's start",
                                 Align::kCentre, true});
}

}  // namespace

ChartLayout LayOutChart(const TrafficReport& report, int width, int height) {
  ChartLayout layout;
  layout.plot = Box{kLeftMargin, kTopMargin, std::max(1, width - kLeftMargin - kRightMargin),
                    std::max(1, height - kTopMargin - kBottomMargin)};
  if (report.counts.empty()) return layout;
  layout.scale_top = ScaleTop(report);
  const Columns columns(layout.plot, report.counts.size());
  LayOutGaps(report, columns, layout);
  LayOutValueAxis(report, layout);
  LayOutBars(report, columns, layout);
  LayOutTimeAxis(report, columns, layout);
  return layout;
}

int BarAt(const ChartLayout& layout, int x, int y) {
  if (layout.bars.empty() || !layout.plot.Contains(x, y)) return -1;
  const double width =
      static_cast<double>(layout.plot.width) / static_cast<double>(layout.bars.size());
  const int index = static_cast<int>(static_cast<double>(x - layout.plot.left) / width);
  return std::min(index, static_cast<int>(layout.bars.size()) - 1);
}

std::string BarToolTip(const TrafficReport& report, int index) {
  if (index < 0 || index >= static_cast<int>(report.counts.size())) return {};
  const TrafficCount& count = report.counts[static_cast<size_t>(index)];
  const std::string end = FormatMinute(count.start + Seconds(report.bucket));
  return FormatMinute(count.start) + " to " +
         (report.bucket == TrafficBucket::k1Day ? end : end.substr(11)) + ": " +
         std::to_string(count.calls) + (count.calls == 1 ? " call, " : " calls, ") +
         std::to_string(count.duration) + " s";
}

std::string HintText(const TrafficReport* report) {
  return report ? "No call with a date and time in this file"
                : "Draw shows the traffic of the Analyser's input file";
}

}  // namespace kavu::chart
