#include "ui/win32/chart_painter.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "files/utf8_path.h"

namespace kavu::win32 {

namespace {

constexpr int kLeftMargin = 40;    // room for the calls axis
constexpr int kBottomMargin = 30;  // room for two lines of time labels
constexpr int kTopMargin = 8;
constexpr int kRightMargin = 8;
constexpr int kLeastLabelSpacing = 56;  // pixels between two time labels at least
constexpr int64_t kSecondsPerDay = 86400;

constexpr COLORREF kBarColour = RGB(40, 90, 170);
constexpr COLORREF kGapColour = RGB(250, 210, 210);
constexpr COLORREF kGridColour = RGB(225, 225, 225);
constexpr COLORREF kHintColour = RGB(128, 128, 128);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Label steps, in seconds, from the finest; a step is used when it is a whole number of
// buckets and its labels stand far enough apart.
constexpr int64_t kLabelSteps[] = {
    60,        300,   900,       1800,      3600,       2 * 3600,   3 * 3600,   6 * 3600,
    12 * 3600, 86400, 2 * 86400, 7 * 86400, 14 * 86400, 28 * 86400, 91 * 86400, 364 * 86400};

int Width(const RECT& box) { return box.right - box.left; }
int Height(const RECT& box) { return box.bottom - box.top; }

double BarWidth(const TrafficReport& report, const RECT& plot) {
  return static_cast<double>(Width(plot)) / static_cast<double>(report.counts.size());
}

bool InRange(const TrafficReport& report, int index) {
  return index >= 0 && index < static_cast<int>(report.counts.size());
}

void Fill(HDC dc, const RECT& box, COLORREF colour) {
  SetBkColor(dc, colour);
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &box, nullptr, 0, nullptr);
}

// A line of one pixel from (x0, y0) to (x1, y1), both ends included, as a filled box: the
// lines of the chart are all horizontal or vertical.
void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour) {
  const RECT box{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1};
  Fill(dc, box, colour);
}

void Text(HDC dc, const std::string& text, RECT box, UINT format, COLORREF colour) {
  const std::wstring wide = WideFromUtf8(text);
  SetTextColor(dc, colour);
  DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &box, format | DT_NOPREFIX);
}

void DrawGaps(HDC dc, const TrafficReport& report, const RECT& plot) {
  const double width = BarWidth(report, plot);
  const int64_t bucket = Seconds(report.bucket);
  const int64_t first = report.counts.front().start;
  for (const TrafficGap& gap : report.gaps) {
    const double left = plot.left + static_cast<double>((gap.start - first) / bucket) * width;
    const double right = plot.left + static_cast<double>((gap.end - first) / bucket) * width;
    Fill(dc,
         RECT{static_cast<int>(std::lround(left)), plot.top, static_cast<int>(std::lround(right)),
              plot.bottom},
         kGapColour);
  }
}

void DrawBars(HDC dc, const TrafficReport& report, SIZE size, const RECT& plot) {
  for (int i = 0; i < static_cast<int>(report.counts.size()); ++i) {
    RECT bar = BarBox(report, size, i);
    if (Height(bar) == 0) continue;
    // Wide bars keep a pixel of space between them.
    if (Width(bar) > 3) --bar.right;
    Fill(dc, bar, kBarColour);
  }
  Line(dc, plot.left, plot.bottom, plot.right - 1, plot.bottom, kBlack);
}

void DrawCallAxis(HDC dc, const TrafficReport& report, const RECT& plot) {
  const int64_t top = ScaleTop(report);
  // Ticks at whole numbers of calls: four or five of them, or one per call below that.
  const int64_t ticks = top % 4 == 0 ? 4 : top % 5 == 0 ? 5 : top;
  for (int64_t tick = 0; tick <= ticks; ++tick) {
    const int y = plot.bottom - static_cast<int>(Height(plot) * tick / ticks);
    if (tick > 0) Line(dc, plot.left, y, plot.right - 1, y, kGridColour);
    Text(dc, std::to_string(top * tick / ticks), RECT{0, y - 8, kLeftMargin - 4, y + 8},
         DT_RIGHT | DT_VCENTER | DT_SINGLELINE, kBlack);
  }
  Line(dc, plot.left - 1, plot.top, plot.left - 1, plot.bottom, kBlack);
}

// Labels at whole multiples of a step: hours and minutes with the date under the first label
// of each day, or dates with the year under the first label of each year for day buckets.
void DrawTimeAxis(HDC dc, const TrafficReport& report, const RECT& plot) {
  const int64_t bucket = Seconds(report.bucket);
  const double width = BarWidth(report, plot);
  const int64_t first = report.counts.front().start;
  const int64_t end = report.counts.back().start + bucket;
  int64_t step = kLabelSteps[std::size(kLabelSteps) - 1];
  for (int64_t candidate : kLabelSteps) {
    if (candidate % bucket != 0) continue;
    if (static_cast<double>(candidate / bucket) * width >= kLeastLabelSpacing) {
      step = candidate;
      break;
    }
  }
  const bool days = step >= kSecondsPerDay;
  std::string last_second_line;
  for (int64_t at = (first + step - 1) / step * step; at <= end; at += step) {
    const int x = plot.left + static_cast<int>(static_cast<double>((at - first) / bucket) * width);
    Line(dc, x, plot.bottom, x, plot.bottom + 3, kBlack);
    const std::string moment = FormatMinute(at);  // "2024-03-04 13:05"
    const std::string first_line = days ? moment.substr(5, 5) : moment.substr(11);
    const std::string second_line = days ? moment.substr(0, 4) : moment.substr(5, 5);
    const UINT format = DT_CENTER | DT_TOP | DT_SINGLELINE;
    Text(dc, first_line, RECT{x - 30, plot.bottom + 3, x + 30, plot.bottom + 15}, format, kBlack);
    if (second_line != last_second_line)
      Text(dc, second_line, RECT{x - 30, plot.bottom + 15, x + 30, plot.bottom + 27}, format,
           kBlack);
    last_second_line = second_line;
  }
}

void DrawHint(HDC dc, SIZE size, const TrafficReport* report, HFONT font) {
  const std::string hint = report ? "No call with a date and time in this file"
                                  : "Draw shows the traffic of the Analyser's input file";
  const std::wstring wide = WideFromUtf8(hint);
  const HGDIOBJ old_font = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
  // Centred as a whole: measured first, since DT_VCENTER works on single lines alone.
  RECT measured{0, 0, size.cx, 0};
  DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &measured,
            DT_CALCRECT | DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
  const int top = (size.cy - Height(measured)) / 2;
  RECT box{0, top, size.cx, top + Height(measured)};
  SetTextColor(dc, kHintColour);
  DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &box,
            DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, old_font);
}

}  // namespace

RECT PlotArea(SIZE size) {
  const int width = std::max(1, static_cast<int>(size.cx) - kLeftMargin - kRightMargin);
  const int height = std::max(1, static_cast<int>(size.cy) - kTopMargin - kBottomMargin);
  return RECT{kLeftMargin, kTopMargin, kLeftMargin + width, kTopMargin + height};
}

int64_t ScaleTop(const TrafficReport& report) {
  int64_t most = 0;
  for (const TrafficCount& count : report.counts) most = std::max(most, count.calls);
  int64_t top = 1;
  for (int64_t power = 1;; power *= 10) {
    for (int64_t factor : {1, 2, 5}) {
      top = factor * power;
      if (top >= most) return top;
    }
  }
}

RECT BarBox(const TrafficReport& report, SIZE size, int index) {
  if (!InRange(report, index)) return {};
  const RECT plot = PlotArea(size);
  const double width = BarWidth(report, plot);
  const int left = plot.left + static_cast<int>(std::floor(index * width));
  const int right = plot.left + static_cast<int>(std::floor((index + 1) * width));
  const double share = static_cast<double>(report.counts[static_cast<size_t>(index)].calls) /
                       static_cast<double>(ScaleTop(report));
  const int height = static_cast<int>(std::lround(share * Height(plot)));
  return RECT{left, plot.bottom - height, left + std::max(1, right - left), plot.bottom};
}

int BarIndexAt(const TrafficReport& report, SIZE size, POINT point) {
  if (report.counts.empty()) return -1;
  const RECT plot = PlotArea(size);
  if (point.x < plot.left || point.x >= plot.right || point.y < plot.top || point.y >= plot.bottom)
    return -1;
  // Bar i is drawn in the columns from floor(i * width) to floor((i + 1) * width), at least
  // one. Where bars are narrower than a pixel, several share a column and the tallest of them
  // is what is seen there: the first of the most calls.
  const double width = BarWidth(report, plot);
  const int column = point.x - plot.left;
  const int last = static_cast<int>(report.counts.size()) - 1;
  const auto starts = [width](int i) { return static_cast<int>(std::floor(i * width)); };
  const auto calls = [&report](int i) { return report.counts[static_cast<size_t>(i)].calls; };
  int latest = std::clamp(static_cast<int>(column / width), 0, last);  // the last drawn there
  while (latest > 0 && starts(latest) > column) --latest;
  while (latest < last && starts(latest + 1) <= column) ++latest;
  int seen = latest;
  for (int i = latest - 1; i >= 0 && std::max(starts(i + 1), starts(i) + 1) > column; --i)
    if (calls(i) >= calls(seen)) seen = i;
  return seen;
}

std::string BarToolTipText(const TrafficReport& report, int index) {
  if (!InRange(report, index)) return {};
  const TrafficCount& count = report.counts[static_cast<size_t>(index)];
  const int64_t end = count.start + Seconds(report.bucket);
  const std::string end_text =
      report.bucket == TrafficBucket::k1Day ? FormatMinute(end) : FormatMinute(end).substr(11);
  return FormatMinute(count.start) + " to " + end_text + ": " + std::to_string(count.calls) +
         (count.calls == 1 ? " call, " : " calls, ") + std::to_string(count.duration) + " s";
}

void PaintTrafficChart(HDC dc, SIZE size, const TrafficReport* report, const ChartFonts& fonts) {
  Fill(dc, RECT{0, 0, size.cx, size.cy}, kWhite);
  SetBkMode(dc, TRANSPARENT);
  if (!report || report->counts.empty()) {
    DrawHint(dc, size, report, fonts.text);
    return;
  }
  const RECT plot = PlotArea(size);
  const HGDIOBJ old_font =
      SelectObject(dc, fonts.axis ? fonts.axis : GetStockObject(DEFAULT_GUI_FONT));
  DrawGaps(dc, *report, plot);
  DrawCallAxis(dc, *report, plot);
  DrawBars(dc, *report, size, plot);
  DrawTimeAxis(dc, *report, plot);
  SelectObject(dc, old_font);
}

}  // namespace kavu::win32
