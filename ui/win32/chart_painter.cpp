/*
 * Paints the traffic chart in layers, from the background through gaps, grid, bars and axes to the
 * texts, each covering what lies below it. Without a report or counts it paints only the
 * background and the hint. Boxes are half-open, as GDI rectangles are: end_x() is the first column
 * outside. BarSeenAt answers from the same layout which bar shows at a pixel.
 */
#include "ui/win32/chart_painter.h"

#include <algorithm>
#include <vector>

#include "files/utf8_path.h"

namespace kavu::win32 {

namespace {

COLORREF Gdi(chart::Colour colour) { return RGB(colour.red, colour.green, colour.blue); }

RECT Rect(const chart::Box& box) { return RECT{box.left, box.top, box.end_x(), box.end_y()}; }

void Fill(HDC dc, const RECT& box, chart::Colour colour) {
  SetBkColor(dc, Gdi(colour));
  // With ETO_OPAQUE and no characters this only fills the box in the background colour, so no
  // brush has to be made and freed.
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &box, nullptr, 0, nullptr);
}

// The lines of a chart are all one pixel wide and horizontal or vertical: filled boxes.
void DrawLines(HDC dc, const std::vector<chart::Line>& lines, chart::Colour colour) {
  // Both end points belong to the line but a RECT leaves out its right and bottom edges, hence the
  // + 1: (5, 9) to (5, 2) fills x from 5 to 6 and y from 2 to 10.
  for (const chart::Line& line : lines)
    Fill(dc,
         RECT{std::min(line.x1, line.x2), std::min(line.y1, line.y2),
              std::max(line.x1, line.x2) + 1, std::max(line.y1, line.y2) + 1},
         colour);
}

void DrawTexts(HDC dc, const std::vector<chart::Text>& texts) {
  SetTextColor(dc, Gdi(chart::kInkColour));
  for (const chart::Text& text : texts) {
    const std::wstring wide = WideFromUtf8(text.text);
    RECT box = Rect(text.box);
    const UINT across = text.align == chart::Align::kLeft    ? DT_LEFT
                        : text.align == chart::Align::kRight ? DT_RIGHT
                                                             : DT_CENTER;
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &box,
              across | (text.top ? DT_TOP : DT_VCENTER) | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
  }
}

// Centred as a whole, wrapped at the chart's width: measured first, since DT_VCENTER centres
// single lines alone.
void DrawHint(HDC dc, SIZE size, const std::string& hint, HFONT font) {
  const std::wstring wide = WideFromUtf8(hint);
  const HGDIOBJ old_font = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
  const UINT format = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX;
  RECT measured{0, 0, size.cx, 0};
  // DT_CALCRECT draws nothing and sets measured.bottom to the wrapped height: 60 in a chart 200
  // high gives a top of 70.
  DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &measured, format | DT_CALCRECT);
  const int top = (size.cy - measured.bottom) / 2;
  RECT box{0, top, size.cx, top + measured.bottom};
  SetTextColor(dc, Gdi(chart::kHintColour));
  DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &box, format);
  SelectObject(dc, old_font);
}

}  // namespace

HFONT ChartTextFont(HFONT face, int dpi) {
  LOGFONTW look{};
  GetObjectW(face ? face : GetStockObject(DEFAULT_GUI_FONT), sizeof look, &look);
  // A negative height asks for the character height without internal leading. Points are scaled by
  // ten to keep tenths: 9 points at 96 dpi give 90 * 96 / 720 = 12.
  look.lfHeight = -MulDiv(static_cast<int>(chart::kTextPointSize * 10), dpi, 720);
  look.lfWidth = 0;
  look.lfWeight = FW_NORMAL;
  return CreateFontIndirectW(&look);
}

void PaintTrafficChart(HDC dc, SIZE size, const TrafficReport* report, HFONT text_font,
                       HFONT hint_font) {
  Fill(dc, RECT{0, 0, size.cx, size.cy}, chart::kBackground);
  // Fill keeps changing the background colour, and opaque text would be drawn on boxes of the last
  // one.
  SetBkMode(dc, TRANSPARENT);
  if (!report || report->counts.empty()) {
    DrawHint(dc, size, chart::HintText(report), hint_font);
    return;
  }
  const chart::ChartLayout layout =
      chart::LayOutChart(*report, static_cast<int>(size.cx), static_cast<int>(size.cy));
  for (const chart::Box& gap : layout.gaps) Fill(dc, Rect(gap), chart::kGapColour);
  DrawLines(dc, layout.grid, chart::kGridColour);
  for (const chart::Box& bar : layout.bars)
    if (bar.height > 0) Fill(dc, Rect(bar), chart::kBarColour);
  DrawLines(dc, layout.axes, chart::kInkColour);
  DrawLines(dc, layout.ticks, chart::kInkColour);
  const HGDIOBJ old_font = SelectObject(dc, text_font);
  DrawTexts(dc, layout.labels);
  DrawTexts(dc, layout.captions);
  SelectObject(dc, old_font);
}

int BarSeenAt(const chart::ChartLayout& layout, int x, int y) {
  const int column = chart::BarAt(layout, x, y);
  if (column < 0) return -1;
  const auto& bars = layout.bars;
  const auto covers = [&bars, x](int i) {
    return bars[static_cast<size_t>(i)].left <= x && x < bars[static_cast<size_t>(i)].end_x();
  };
  int first = column, last = column;
  while (first > 0 && covers(first - 1)) --first;
  // Only the left edge is tested here, so a bar that ends before x is passed over and does not
  // stop the search. This relies on bars being ordered from left to right.
  while (last + 1 < static_cast<int>(bars.size()) && bars[static_cast<size_t>(last) + 1].left <= x)
    ++last;
  int seen = column;  // in a bar's free last column, the bar whose column it is
  // The first covering bar replaces one that does not cover x; after that only a taller one does,
  // so ties keep the earlier choice.
  for (int i = first; i <= last; ++i)
    if (covers(i) && (!covers(seen) ||
                      bars[static_cast<size_t>(i)].height > bars[static_cast<size_t>(seen)].height))
      seen = i;
  return seen;
}

}  // namespace kavu::win32
