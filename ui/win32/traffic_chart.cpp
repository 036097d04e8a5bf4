/*
 * Draws a traffic report as bars in a child window and puts a tooltip over each run of pixel
 * columns that shows the same bar. The layout is made in pixels of 96 dots per inch, and Scale()
 * converts between these and display pixels for painting, hit testing and the tooltip's
 * rectangles. A new report, size or font rebuilds the tools and invalidates the window; the
 * drawing waits for WM_PAINT. Picture uses the same painting routine without the scaling.
 */
#include "ui/win32/traffic_chart.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "files/utf8_path.h"
#include "ui/chart/traffic_chart_layout.h"
#include "ui/win32/chart_painter.h"

namespace kavu::win32 {

namespace {

constexpr wchar_t kClassName[] = L"KavuTrafficChart";

void RegisterChartClass(WNDPROC procedure) {
  // The initialiser of a static local runs once per process, so the first chart registers the
  // class and later calls do nothing.
  static const bool registered = [procedure] {
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.style = CS_HREDRAW | CS_VREDRAW;
    type.lpfnWndProc = procedure;
    type.hInstance = GetModuleHandleW(nullptr);
    type.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    type.lpszClassName = kClassName;
    return RegisterClassExW(&type) != 0;
  }();
  (void)registered;
}

// font at the size it has on a display of 96 dots per inch, when made for one of dpi: the
// chart is laid out and drawn in pixels of 96 dots per inch, scaled to the display.
HFONT AtDesignDpi(HFONT font, int dpi) {
  LOGFONTW look{};
  GetObjectW(font ? font : GetStockObject(DEFAULT_GUI_FONT), sizeof look, &look);
  // A height of -18 made for 144 dots per inch becomes -12 at 96. The sign is kept, as it tells a
  // character height from a cell height.
  look.lfHeight = MulDiv(look.lfHeight, USER_DEFAULT_SCREEN_DPI, dpi);
  // With 0 the font mapper picks the width that suits the new height; the old width would distort
  // the letters.
  look.lfWidth = 0;
  return CreateFontIndirectW(&look);
}

}  // namespace

TrafficChart::TrafficChart(HWND parent, int control_id) {
  RegisterChartClass(OwnedWindowProc<TrafficChart>);
  CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(control_id)),
                  GetModuleHandleW(nullptr), this);
  tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                             WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
}

TrafficChart::~TrafficChart() {
  // Windows destroys child windows with their parent and owned popups with their owner, so either
  // window may be gone before this object is.
  if (IsWindow(tooltip_)) DestroyWindow(tooltip_);
  if (IsWindow(hwnd_)) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  DeleteFonts();
}

// Each handle is set to null as it is deleted, so a later call, from SetFont or the destructor,
// does not delete it twice.
void TrafficChart::DeleteFonts() {
  for (HFONT* font : {&text_font_, &hint_font_})
    if (*font) DeleteObject(std::exchange(*font, nullptr));
}

void TrafficChart::SetReport(const TrafficReport& report) {
  report_ = report;
  UpdateTools();
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void TrafficChart::Clear() {
  report_.reset();
  UpdateTools();
  InvalidateRect(hwnd_, nullptr, FALSE);
}

int TrafficChart::bar_count() const {
  return report_ ? static_cast<int>(report_->counts.size()) : 0;
}

double TrafficChart::Scale() const {
  return static_cast<double>(GetDpiForWindow(hwnd_)) / USER_DEFAULT_SCREEN_DPI;
}

SIZE TrafficChart::LayoutSize() const {
  RECT client{};
  GetClientRect(hwnd_, &client);
  const double scale = Scale();
  // At 144 dots per inch the scale is 1.5, so a client area of 900 by 450 display pixels is laid
  // out as 600 by 300. Fractions are cut off.
  return SIZE{static_cast<LONG>(client.right / scale), static_cast<LONG>(client.bottom / scale)};
}

chart::ChartLayout TrafficChart::Layout() const {
  const SIZE size = LayoutSize();
  return report_
             ? chart::LayOutChart(*report_, static_cast<int>(size.cx), static_cast<int>(size.cy))
             : chart::ChartLayout{};
}

int TrafficChart::BarAt(POINT point) const {
  const double scale = Scale();
  // The way back from OnDisplay: at scale 1.5 the display column 301 is column 200 of the layout.
  return BarSeenAt(Layout(), static_cast<int>(point.x / scale), static_cast<int>(point.y / scale));
}

std::string TrafficChart::BarToolTip(int index) const {
  return report_ ? chart::BarToolTip(*report_, index) : std::string();
}

RECT TrafficChart::BarRect(int index) const {
  const chart::ChartLayout layout = Layout();
  if (index < 0 || index >= static_cast<int>(layout.bars.size())) return {};
  return OnDisplay(layout.bars[static_cast<size_t>(index)]);
}

RECT TrafficChart::OnDisplay(const chart::Box& box) const {
  const double scale = Scale();
  // The edges are rounded, not the widths, so boxes that share an edge in the layout share it on
  // the display too: at scale 1.25 an edge at 5 lands on 6 for both.
  const auto at = [scale](int value) { return static_cast<LONG>(std::lround(value * scale)); };
  return RECT{at(box.left), at(box.top), at(box.end_x()), at(box.end_y())};
}

void TrafficChart::Resized() {
  UpdateTools();
  InvalidateRect(hwnd_, nullptr, FALSE);
}

// A tool per bar over the pixel columns it is seen in: runs of columns with the same bar.
// A bar that no column shows (narrower than a pixel, beside a taller one) has none.
void TrafficChart::UpdateTools() {
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = hwnd_;
  // The tooltip knows a tool by hwnd and uId, so the old ones are removed by the previous count
  // before the numbering starts again at 0.
  for (size_t id = 0; id < tools_; ++id) {
    tool.uId = id;
    SendMessageW(tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  tools_ = 0;
  if (!report_ || report_->counts.empty()) return;
  const chart::ChartLayout layout = Layout();
  const chart::Box& plot = layout.plot;
  tool.uFlags = TTF_SUBCLASS;
  // If columns 40 to 43 show bar 7 and column 44 shows bar 8, the first tool starts at 40 with
  // width 4 and the next one at 44.
  for (int x = plot.left; x < plot.end_x();) {
    const int index = BarSeenAt(layout, x, plot.top);
    int end = x + 1;
    while (end < plot.end_x() && BarSeenAt(layout, end, plot.top) == index) ++end;
    std::wstring text = WideFromUtf8(chart::BarToolTip(*report_, index));
    // IDs count the runs, not the bars, so they have no holes when a bar is hidden; the deletion
    // loop above relies on that.
    tool.uId = tools_++;
    tool.rect = OnDisplay(chart::Box{x, plot.top, end - x, plot.height});
    tool.lpszText = text.data();
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    x = end;
  }
}

HBITMAP TrafficChart::Picture(SIZE size) const {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = size.cx;
  info.bmiHeader.biHeight = -size.cy;  // top-down: the first row is the picture's top
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HDC screen = GetDC(nullptr);
  const HBITMAP picture = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  if (!picture || !dc) {
    if (picture) DeleteObject(picture);
    if (dc) DeleteDC(dc);
    return nullptr;
  }
  const HGDIOBJ old = SelectObject(dc, picture);
  // A picture's pixels are the layout's, whatever the display's.
  PaintTrafficChart(dc, size, report_ ? &*report_ : nullptr, text_font_, hint_font_);
  // GDI may hold drawing calls back in a batch; the flush finishes them before the caller reads
  // the section's pixels.
  GdiFlush();
  // The picture leaves the device context before it is handed over, since a bitmap can be selected
  // into only one at a time and WritePng wants it in none.
  SelectObject(dc, old);
  DeleteDC(dc);
  return picture;
}

void TrafficChart::SetFont(HFONT font) {
  font_ = font;
  DeleteFonts();
  const int dpi = static_cast<int>(GetDpiForWindow(hwnd_));
  hint_font_ = AtDesignDpi(font, dpi);
  text_font_ = ChartTextFont(hint_font_, USER_DEFAULT_SCREEN_DPI);
  UpdateTools();
  InvalidateRect(hwnd_, nullptr, FALSE);
}

// Double-buffered: the chart is drawn into a bitmap of the window's size, in the layout's
// pixels scaled to the display, then copied at once.
void TrafficChart::Paint() {
  PAINTSTRUCT paint;
  const HDC window_dc = BeginPaint(hwnd_, &paint);
  RECT client{};
  GetClientRect(hwnd_, &client);
  // The window is created 0 by 0, and for a zero size CreateCompatibleBitmap would return a
  // monochrome bitmap of one pixel.
  const int width = std::max(1, static_cast<int>(client.right));
  const int height = std::max(1, static_cast<int>(client.bottom));
  const HDC dc = CreateCompatibleDC(window_dc);
  const HBITMAP buffer = CreateCompatibleBitmap(window_dc, width, height);
  const HGDIOBJ old = SelectObject(dc, buffer);
  // SetWorldTransform fails in the default graphics mode, and the chart would then be drawn
  // unscaled.
  SetGraphicsMode(dc, GM_ADVANCED);
  const auto scale = static_cast<FLOAT>(Scale());
  const XFORM to_display{scale, 0, 0, scale, 0, 0};
  SetWorldTransform(dc, &to_display);
  PaintTrafficChart(dc, LayoutSize(), report_ ? &*report_ : nullptr, text_font_, hint_font_);
  // BitBlt reads its source in logical coordinates, so a scale of 1.5 left in place would make it
  // copy from an area 1.5 times the buffer's size.
  ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
  BitBlt(window_dc, 0, 0, width, height, dc, 0, 0, SRCCOPY);
  SelectObject(dc, old);
  DeleteObject(buffer);
  DeleteDC(dc);
  EndPaint(hwnd_, &paint);
}

LRESULT TrafficChart::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // Paint covers every pixel
    case WM_PAINT:
      Paint();
      return 0;
    case WM_SIZE:
      Resized();
      return 0;
    case WM_SETFONT:
      SetFont(reinterpret_cast<HFONT>(wparam));
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    case WM_DPICHANGED_AFTERPARENT:
      SetFont(font_);
      return 0;
  }
  return DefWindowProcW(hwnd_, message, wparam, lparam);
}

}  // namespace kavu::win32
