// The traffic chart painted with GDI from its toolkit-neutral layout (ui/chart), into any
// device context: the chart window's off-screen bitmap or the DIB section of a saved picture.
// And which bar a pixel shows, for the tooltips.
#pragma once

#include <windows.h>

#include <string>

#include "analyse/traffic_scan.h"
#include "ui/chart/traffic_chart_layout.h"

namespace kavu::win32 {

// The chart's texts in face at chart::kTextPointSize, for a device of dpi dots per inch.
// The caller deletes it.
HFONT ChartTextFont(HFONT face, int dpi);

// Paints the chart of report (nullptr: no scan yet) on dc at size, in the layout's pixels:
// the layout when it has bars, else the hint text centred. text_font: ChartTextFont's;
// hint_font: the window's.
void PaintTrafficChart(HDC dc, SIZE size, const TrafficReport* report, HFONT text_font,
                       HFONT hint_font);

// The bar seen in pixel (x, y) of layout's plot, or -1 outside it. Where bars are narrower
// than a pixel several share a column, and the tallest of them is the one seen there.
int BarSeenAt(const chart::ChartLayout& layout, int x, int y);

}  // namespace kavu::win32
