// The traffic chart laid out for a picture of a given size, with no toolkit: where each bar,
// gap shading, grid line, tick, label and axis caption goes, in pixels, and the tooltip text
// of each bar. Both windows draw the Traffic tab's chart from it (the Qt window with
// QPainter, the Win32 window with GDI), and so does a saved picture at its own size, so that
// the chart looks the same wherever it is drawn. Drawing is left to the caller: fill the
// picture with kBackground, then the gaps, the grid, the bars, the axes, the ticks and the
// texts, in that order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analyse/traffic_scan.h"

namespace kavu::chart {

// A box of pixels: columns left .. left + width - 1, rows top .. top + height - 1.
struct Box {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int end_x() const { return left + width; }  // the first column past the box
  int end_y() const { return top + height; }  // the first row past the box
  bool Contains(int x, int y) const { return x >= left && x < end_x() && y >= top && y < end_y(); }
  bool operator==(const Box&) const = default;
};

// A line one pixel wide from (x1, y1) to (x2, y2), both ends drawn; always horizontal or
// vertical.
struct Line {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool operator==(const Line&) const = default;
};

enum class Align { kLeft, kCentre, kRight };

// A text written on one line inside box: aligned across it as align says, and centred
// vertically (kTop: at its top). Every text of the chart is in one font of kTextPointSize
// points; the boxes leave room for it at 96 dots per inch.
struct Text {
  Box box;
  std::string text;
  Align align = Align::kCentre;
  bool top = false;
};
inline constexpr double kTextPointSize = 7;

struct Colour {
  uint8_t red, green, blue;
};
inline constexpr Colour kBackground{255, 255, 255};
inline constexpr Colour kBarColour{40, 90, 170};
inline constexpr Colour kGapColour{250, 210, 210};
inline constexpr Colour kGridColour{225, 225, 225};
inline constexpr Colour kInkColour{0, 0, 0};         // axes, ticks and texts
inline constexpr Colour kHintColour{128, 128, 128};  // the hint shown without a chart

struct ChartLayout {
  // The area the bars stand in; the axes and their texts take the room around it.
  Box plot;
  // The calls at the plot's top: 1, 2 or 5 times a power of ten, at least the most calls of
  // a bucket.
  int64_t scale_top = 1;
  // One box per bucket, in bucket order; a bucket without calls has height 0. Bars wider
  // than 3 pixels keep their last column free, as a space before the next one.
  std::vector<Box> bars;
  std::vector<Box> gaps;       // kGapColour, the full height of the plot
  std::vector<Line> grid;      // kGridColour: the value axis' grid lines above 0
  std::vector<Line> axes;      // kInkColour: the value axis, and the base line under the bars
  std::vector<Line> ticks;     // kInkColour: the time axis' ticks
  std::vector<Text> labels;    // the values of the grid lines and the times of the ticks
  std::vector<Text> captions;  // what each axis counts: the value axis', then the time axis'
};

// The chart of report's buckets and gaps in a picture of width x height pixels. A report
// without buckets has no chart: see HintText.
ChartLayout LayOutChart(const TrafficReport& report, int width, int height);

// The bar under pixel (x, y): the bucket whose column holds x, while the point is inside the
// plot (also above a short bar); -1 outside it.
int BarAt(const ChartLayout& layout, int x, int y);

// "2024-03-04 13:00 to 14:00: 57 calls, 3420 s": the tooltip of bucket index, "" for an
// index out of range. Day buckets give both dates in full.
std::string BarToolTip(const TrafficReport& report, int index);

// The text drawn centred, in kHintColour, in place of a chart: before any report (report
// null), and for a report without calls.
std::string HintText(const TrafficReport* report);

}  // namespace kavu::chart
