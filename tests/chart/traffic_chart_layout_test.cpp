// The traffic chart laid out for a picture: bars to scale with their counts in the picture's
// own size, the value axis' round top and grid, time labels on whole hours or tidy dates, the
// axis captions, the gap shading, the bar under a point and each bar's tooltip.
#include "ui/chart/traffic_chart_layout.h"

#include <gtest/gtest.h>

#include <chrono>

namespace kavu::chart {
namespace {

constexpr int64_t kDay = 86400;

// The first second of a date.
int64_t Midnight(int year, unsigned month, unsigned day) {
  // sys_days counts whole days from 1970-01-01 in UTC, so multiplying by kDay gives seconds since
  // then: 1970-01-02 gives 1 * 86400.
  const std::chrono::sys_days date = std::chrono::year{year} / month / day;
  return date.time_since_epoch().count() * kDay;
}

// A report of consecutive buckets from first, with the calls of each (each call lasting 10 s).
TrafficReport Report(TrafficBucket bucket, int64_t first, const std::vector<int64_t>& calls) {
  TrafficReport report;
  report.bucket = bucket;
  // Bucket i starts i bucket lengths after first, so the counts have no holes: with hour buckets,
  // the third starts at first + 7200. Only bucket and counts are filled in; a test that needs gaps
  // adds them itself.
  for (size_t i = 0; i < calls.size(); ++i)
    report.counts.push_back(
        TrafficCount{first + static_cast<int64_t>(i) * Seconds(bucket), calls[i], calls[i] * 10});
  return report;
}

// A report of days buckets from first, each with one call.
TrafficReport Days(int64_t first, int days) {
  return Report(TrafficBucket::k1Day, first, std::vector<int64_t>(static_cast<size_t>(days), 1));
}

// The texts of the time labels (those below the plot), in order.
std::vector<std::string> TimeLabels(const ChartLayout& layout, bool second_lines) {
  std::vector<std::string> texts;
  // Time labels are told from the others by the exact top of their box: the first row starts 4
  // below the plot, the second 12 below that. If the layout moves a row, this helper finds no
  // texts, so both offsets must follow it.
  const int first_row = layout.plot.end_y() + 4;
  for (const Text& label : layout.labels)
    if (label.box.top == first_row + (second_lines ? 12 : 0)) texts.push_back(label.text);
  return texts;
}

TEST(ChartBars, StandToScaleInThePictureTheyAreLaidOutFor) {
  const TrafficReport report = Report(TrafficBucket::k1Hour, Midnight(2024, 3, 4), {4, 2, 0, 1});
  // The first element spells out std::pair so that the braces after it can convert to the same
  // type.
  for (const auto& [width, height] : {std::pair{380, 262}, {1200, 600}, {2000, 300}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    const ChartLayout layout = LayOutChart(report, width, height);
    EXPECT_EQ(layout.scale_top, 5);
    const Box& plot = layout.plot;
    EXPECT_EQ(plot.end_x(), width - 8);
    EXPECT_EQ(plot.end_y(), height - 44);
    ASSERT_EQ(layout.bars.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      const Box& bar = layout.bars[i];
      EXPECT_EQ(bar.end_y(), plot.end_y());
      // The largest count is 4 but the scale ends at 5, so the first bar takes 4/5 of the plot's
      // height and the last 1/5. Half a pixel of tolerance allows for rounding to whole rows.
      EXPECT_NEAR(bar.height, plot.height * static_cast<double>(report.counts[i].calls) / 5, 0.5);
    }
    // The bars share the plot's width between them, with a column free between two.
    EXPECT_EQ(layout.bars.front().left, plot.left);
    // The free column belongs to the right end of each bar's share, so the last bar too stops one
    // column short of the plot's edge.
    EXPECT_EQ(layout.bars.back().end_x(), plot.end_x() - 1);
    EXPECT_EQ(layout.bars[1].left, layout.bars[0].end_x() + 1);
  }
}

TEST(ChartBars, TheTallestReachesTheGridLineOfItsCount) {
  const ChartLayout layout =
      LayOutChart(Report(TrafficBucket::k1Minute, Midnight(2024, 3, 4), {3, 20, 7}), 1200, 600);
  EXPECT_EQ(layout.scale_top, 20);
  // Stops the test here if there is no grid, because back() on an empty vector is undefined.
  ASSERT_FALSE(layout.grid.empty());
  // 20 is itself a round top, so its bar fills the plot: 20/20 of the height, up to the last grid
  // line.
  EXPECT_EQ(layout.bars[1].top, layout.grid.back().y1);
  EXPECT_EQ(layout.grid.back().y1, layout.plot.top);
}

TEST(ChartBars, NarrowBarsKeepAtLeastOneColumn) {
  // A thousand buckets in a picture 380 wide leave less than half a column for each, so a width
  // strictly to scale would round down to 0 and the bar would vanish.
  const ChartLayout layout = LayOutChart(
      Report(TrafficBucket::k1Minute, Midnight(2024, 3, 4), std::vector<int64_t>(1000, 1)), 380,
      262);
  for (const Box& bar : layout.bars) EXPECT_GE(bar.width, 1);
}

TEST(ChartValueAxis, HasARoundTopAndAFewWholeNumberedGridLines) {
  struct Case {
    int64_t most;
    int64_t top;
    std::vector<std::string> labels;
  };
  // The top is the first round value not below the largest count, and the step keeps the labels
  // few: 11 goes to 20 in steps of 5, 501 to 1000 in steps of 250. A count of 0 still gets a top
  // of 1, so the scale never has zero height.
  const Case cases[] = {
      {0, 1, {"0", "1"}},
      {1, 1, {"0", "1"}},
      {2, 2, {"0", "1", "2"}},
      {4, 5, {"0", "1", "2", "3", "4", "5"}},
      {7, 10, {"0", "2", "4", "6", "8", "10"}},
      {11, 20, {"0", "5", "10", "15", "20"}},
      {150, 200, {"0", "50", "100", "150", "200"}},
      {501, 1000, {"0", "250", "500", "750", "1000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.most);
    const ChartLayout layout =
        LayOutChart(Report(TrafficBucket::k1Hour, Midnight(2024, 3, 4), {c.most, 0}), 380, 262);
    EXPECT_EQ(layout.scale_top, c.top);
    std::vector<std::string> values;
    // Value labels are picked by position: their boxes end at or before the plot's left edge.
    for (const Text& label : layout.labels)
      if (label.box.end_x() <= layout.plot.left) values.push_back(label.text);
    EXPECT_EQ(values, c.labels);
    EXPECT_EQ(layout.grid.size(), c.labels.size() - 1);  // none on the base line
  }
}

TEST(ChartTimeAxis, ClockBucketsAreLabelledOnWholeHoursWithTheDateUnderEachNewDay) {
  // The 47 hours run from 01:00 on 4 March to the midnight that begins 6 March. That closing
  // midnight is labelled although no bucket starts there, which gives the fourth label and the
  // date 03-06.
  const ChartLayout layout = LayOutChart(
      Report(TrafficBucket::k1Hour, Midnight(2024, 3, 4) + 3600, std::vector<int64_t>(47, 1)), 380,
      262);
  EXPECT_EQ(TimeLabels(layout, false),
            (std::vector<std::string>{"12:00", "00:00", "12:00", "00:00"}));
  // The first label carries its date even though it stands at 12:00, since the midnight of 4 March
  // lies before the chart.
  EXPECT_EQ(TimeLabels(layout, true), (std::vector<std::string>{"03-04", "03-05", "03-06"}));
}

// Day buckets over spans from three weeks to a decade, in the window's chart and in a saved
// picture: each label names a tidy date, and two labels never crowd each other.
TEST(ChartTimeAxis, DayBucketsAreLabelledOnTidyDates) {
  struct Case {
    const char* name;
    int64_t first;
    int days;
    int width;
    std::vector<std::string> allowed_days;  // the days of the month a label may name
  };
  // The 21 days end with 1 March, so "01" can occur in the short spans too. The 430 days run to 23
  // December 2021, long enough that just the first of a month is allowed at either width.
  const Case cases[] = {
      {"three weeks, narrow", Midnight(2021, 2, 9), 21, 380, {"01", "11", "21"}},
      {"three weeks, wide", Midnight(2021, 2, 9), 21, 1200, {"01", "06", "11", "16", "21", "26"}},
      {"fourteen months", Midnight(2020, 10, 20), 430, 380, {"01"}},
      {"fourteen months, wide", Midnight(2020, 10, 20), 430, 1200, {"01"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ChartLayout layout = LayOutChart(Days(c.first, c.days), c.width, 262);
    const std::vector<std::string> labels = TimeLabels(layout, false);
    ASSERT_GE(labels.size(), 2u);
    for (const std::string& label : labels) {
      // Checked before substr(3), which throws on a text shorter than three characters.
      ASSERT_EQ(label.size(), 5u) << label;  // "MM-DD"
      EXPECT_NE(std::find(c.allowed_days.begin(), c.allowed_days.end(), label.substr(3)),
                c.allowed_days.end())
          << label;
    }
    for (size_t i = 1; i < layout.ticks.size(); ++i)
      EXPECT_GE(layout.ticks[i].x1 - layout.ticks[i - 1].x1, 55);
  }
}

TEST(ChartTimeAxis, LongDaySpansAreLabelledOnYears) {
  // 3700 days from 15 June 2012 reach into August 2022. January 2012 lies before the span, so
  // labels two years apart begin with 2014.
  const ChartLayout layout = LayOutChart(Days(Midnight(2012, 6, 15), 3700), 380, 262);
  EXPECT_EQ(TimeLabels(layout, false),
            (std::vector<std::string>{"2014", "2016", "2018", "2020", "2022"}));
  EXPECT_TRUE(TimeLabels(layout, true).empty());
}

TEST(ChartTimeAxis, MonthLabelsNameTheYearUnderTheFirstOfEachYear) {
  const ChartLayout layout = LayOutChart(Days(Midnight(2020, 10, 20), 430), 1200, 262);
  const std::vector<std::string> labels = TimeLabels(layout, false);
  ASSERT_FALSE(labels.empty());
  EXPECT_EQ(labels.front(), "11-01");
  // 2020 stands under 11-01, the first label of the chart, and 2021 under the first label of the
  // new year.
  EXPECT_EQ(TimeLabels(layout, true), (std::vector<std::string>{"2020", "2021"}));
}

TEST(ChartCaptions, SayWhatEachAxisCountsOutsideThePlot) {
  struct Case {
    TrafficBucket bucket;
    std::string value_caption;
    std::string time_caption;
  };
  const Case cases[] = {
      {TrafficBucket::k15Minutes, "Calls started per 15m", "Time of the call's start"},
      {TrafficBucket::k1Day, "Calls started per 1d", "Date of the call's start"},
  };
  for (const Case& c : cases) {
    const ChartLayout layout =
        LayOutChart(Report(c.bucket, Midnight(2024, 3, 4), {1, 2}), 380, 262);
    ASSERT_EQ(layout.captions.size(), 2u);
    EXPECT_EQ(layout.captions[0].text, c.value_caption);
    EXPECT_EQ(layout.captions[1].text, c.time_caption);
    for (const Text& caption : layout.captions) {
      EXPECT_TRUE(caption.box.end_y() <= layout.plot.top || caption.box.top >= layout.plot.end_y());
      EXPECT_LE(caption.box.end_y(), 262);
    }
    // Below the two lines of time labels.
    EXPECT_GE(layout.captions[1].box.top, layout.plot.end_y() + 28);
  }
}

TEST(ChartGaps, ShadeTheirBucketsOverThePlotsHeight) {
  TrafficReport report = Report(TrafficBucket::k1Hour, Midnight(2024, 3, 4), {3, 1, 0, 0, 2});
  // The gap's end is exclusive: it runs from 02:00 to 04:00, where bucket 4 starts, and so covers
  // the empty buckets 2 and 3.
  report.gaps.push_back(TrafficGap{report.counts[2].start, report.counts[4].start, 2, 0, 0});
  const ChartLayout layout = LayOutChart(report, 1200, 600);
  ASSERT_EQ(layout.gaps.size(), 1u);
  const Box& gap = layout.gaps[0];
  EXPECT_EQ(gap.left, layout.bars[2].left);
  // The shading takes in the free column after bar 3 and stops where bar 4 begins.
  EXPECT_EQ(gap.end_x(), layout.bars[4].left);
  EXPECT_EQ(gap.top, layout.plot.top);
  EXPECT_EQ(gap.height, layout.plot.height);
}

TEST(ChartPointing, NamesTheBarWhoseColumnHoldsThePointInsideThePlot) {
  const ChartLayout layout =
      LayOutChart(Report(TrafficBucket::k1Hour, Midnight(2024, 3, 4), {5, 1, 0, 2}), 380, 262);
  const Box& plot = layout.plot;
  for (int i = 0; i < 4; ++i) {
    const Box& bar = layout.bars[static_cast<size_t>(i)];
    EXPECT_EQ(BarAt(layout, bar.left + bar.width / 2, plot.end_y() - 1), i);
    // Only the column decides, not the bar's height, so even the bucket without calls (i = 2) is
    // found at the top of the plot.
    EXPECT_EQ(BarAt(layout, bar.left + bar.width / 2, plot.top), i);  // above a short bar
  }
  // The plot's last column is the free one after the last bar, yet it still counts as that bar's.
  EXPECT_EQ(BarAt(layout, plot.end_x() - 1, plot.top), 3);
  // Left and top edges belong to the plot, end_x() and end_y() do not: each of the last four
  // points lies just one step outside.
  for (const auto& [x, y] : {std::pair{1, 1},
                             {plot.left - 1, plot.top},
                             {plot.end_x(), plot.top},
                             {plot.left, plot.end_y()},
                             {plot.left, plot.top - 1}})
    EXPECT_EQ(BarAt(layout, x, y), -1) << x << "," << y;
  EXPECT_EQ(BarAt(LayOutChart(TrafficReport{}, 380, 262), 100, 100), -1);
}

TEST(ChartToolTip, NamesTheBucketItsCallsAndTheirDuration) {
  struct Case {
    TrafficBucket bucket;
    int64_t calls;
    std::string tip;
  };
  const int64_t start = Midnight(2024, 3, 4) + 8 * 3600 + 600;
  // The end is the start plus one bucket length, and its date is written out only when it differs
  // from the start's: 08:10 plus 15 minutes stays on the day, plus one day does not.
  const Case cases[] = {
      {TrafficBucket::k1Minute, 2, "2024-03-04 08:10 to 08:11: 2 calls, 20 s"},
      {TrafficBucket::k15Minutes, 1, "2024-03-04 08:10 to 08:25: 1 call, 10 s"},
      {TrafficBucket::k1Day, 0, "2024-03-04 08:10 to 2024-03-05 08:10: 0 calls, 0 s"},
  };
  for (const Case& c : cases) {
    const TrafficReport report = Report(c.bucket, start, {c.calls});
    EXPECT_EQ(BarToolTip(report, 0), c.tip);
    EXPECT_EQ(BarToolTip(report, 1), "");
    // BarAt gives -1 where there is no bar, so its result can be passed on unchecked and yields an
    // empty tip.
    EXPECT_EQ(BarToolTip(report, -1), "");
  }
}

TEST(ChartHint, StandsInForAChartWithoutCalls) {
  // A null report and a report without counts are different states with different hints: nothing
  // drawn yet, and a file in which no call could be placed in time.
  const TrafficReport empty;
  EXPECT_EQ(HintText(nullptr), "Draw shows the traffic of the Analyser's input file");
  EXPECT_EQ(HintText(&empty), "No call with a date and time in this file");
  const ChartLayout layout = LayOutChart(empty, 380, 262);
  EXPECT_TRUE(layout.bars.empty() && layout.labels.empty() && layout.captions.empty());
}

}  // namespace
}  // namespace kavu::chart
