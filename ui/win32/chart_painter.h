// The traffic chart drawn with GDI: where its plot, bars and axis labels lie at a given size
// (the geometry of the window's chart, so that both windows draw the same picture), the
// tooltip text of a bar, and the painting itself into any device context: the chart window's
// off-screen bitmap or the DIB section of a saved picture.
#pragma once

#include <windows.h>

#include <string>

#include "analyse/traffic_scan.h"

namespace kavu::win32 {

// The fonts of a chart: the hint text's, and the axis labels' (7 points at the DPI drawn at).
struct ChartFonts {
  HFONT text = nullptr;
  HFONT axis = nullptr;
};

// The plot area inside a chart of size: the axes take the room around it.
RECT PlotArea(SIZE size);

// The calls at the plot's top: 1, 2 or 5 times a power of ten, at least the most calls of a
// bucket.
int64_t ScaleTop(const TrafficReport& report);

// Where bar index lies in a chart of size (empty when the index is out of range).
RECT BarBox(const TrafficReport& report, SIZE size, int index);

// The bar seen in point's pixel column of a chart of size, or -1 outside the plot. Where
// bars are narrower than a pixel and share a column, the tallest of them.
int BarIndexAt(const TrafficReport& report, SIZE size, POINT point);

// "2024-03-04 13:00 to 14:00: 57 calls, 3420 s" (UTF-8); "" for an index out of range.
std::string BarToolTipText(const TrafficReport& report, int index);

// Paints the chart of report (nullptr: no scan yet, the hint text alone) on dc at size.
void PaintTrafficChart(HDC dc, SIZE size, const TrafficReport* report, const ChartFonts& fonts);

}  // namespace kavu::win32
