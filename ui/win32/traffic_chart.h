// TrafficChart: the bar chart of the Traffic tab as a child window: one bar per bucket, its
// height to scale with the calls that start in it, the gaps shaded, an axis of dates and
// hours below and of calls on the left (laid out by ui/chart), painted with GDI through an
// off-screen bitmap. Each bar's columns are a tool of a tooltip control that names the bucket
// with its count. It only draws the report it is given; the scan is done elsewhere.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "analyse/traffic_scan.h"
#include "ui/chart/traffic_chart_layout.h"
#include "ui/win32/owned_window.h"

namespace kavu::win32 {

class TrafficChart {
 public:
  // Creates the chart's window as a child of parent with the given control ID.
  TrafficChart(HWND parent, int control_id);
  ~TrafficChart();
  TrafficChart(const TrafficChart&) = delete;
  TrafficChart& operator=(const TrafficChart&) = delete;

  HWND hwnd() const { return hwnd_; }
  HWND tooltip() const { return tooltip_; }

  // Shows report's buckets and gaps; Clear() shows the hint text alone.
  void SetReport(const TrafficReport& report);
  void Clear();
  bool has_picture() const { return report_.has_value(); }
  int bar_count() const;

  // The bar seen in point's column (client pixels), or -1 outside the plot.
  int BarAt(POINT point) const;
  // "2024-03-04 13:00 to 14:00: 57 calls, 3420 s": the tooltip of bar index (UTF-8).
  std::string BarToolTip(int index) const;
  // Where bar index lies (client pixels), for tests that point at it.
  RECT BarRect(int index) const;

  // Draws the chart at size into a new 32-bit top-down DIB section (the caller deletes it).
  HBITMAP Picture(SIZE size) const;

  // After the window was moved or resized: the tooltip's tools follow the bars.
  void Resized();

 private:
  template <typename Owner>
  friend LRESULT CALLBACK OwnedWindowProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void Paint();
  // The chart is laid out in pixels of 96 dots per inch, Scale() display pixels each.
  double Scale() const;
  SIZE LayoutSize() const;
  chart::ChartLayout Layout() const;
  RECT OnDisplay(const chart::Box& box) const;
  void UpdateTools();
  void SetFont(HFONT font);
  void DeleteFonts();

  HWND hwnd_ = nullptr;
  HWND tooltip_ = nullptr;
  size_t tools_ = 0;           // the tooltip's tools, IDs 0 .. tools_ - 1
  HFONT font_ = nullptr;       // the window's, not owned
  HFONT hint_font_ = nullptr;  // owned: font_ at 96 dots per inch, for the hint text
  HFONT text_font_ = nullptr;  // owned: the labels' and captions' at 96 dots per inch
  std::optional<TrafficReport> report_;
};

}  // namespace kavu::win32
