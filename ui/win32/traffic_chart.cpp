#include "ui/win32/traffic_chart.h"

#include <commctrl.h>

#include <algorithm>

#include "files/utf8_path.h"
#include "ui/win32/chart_painter.h"

namespace kavu::win32 {

namespace {

constexpr wchar_t kClassName[] = L"KavuTrafficChart";
constexpr int kAxisPoints = 7;

void RegisterChartClass(WNDPROC procedure) {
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

// The axis labels' font: the chart's own font at kAxisPoints, for the DPI drawn at.
HFONT AxisFont(HFONT text, int dpi) {
  LOGFONTW look{};
  GetObjectW(text ? text : GetStockObject(DEFAULT_GUI_FONT), sizeof look, &look);
  look.lfHeight = -MulDiv(kAxisPoints, dpi, 72);
  look.lfWidth = 0;
  look.lfWeight = FW_NORMAL;
  return CreateFontIndirectW(&look);
}

}  // namespace

TrafficChart::TrafficChart(HWND parent, int control_id) {
  RegisterChartClass(WindowProc);
  CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(control_id)),
                  GetModuleHandleW(nullptr), this);
  tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                             WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
}

TrafficChart::~TrafficChart() {
  if (IsWindow(tooltip_)) DestroyWindow(tooltip_);
  if (IsWindow(hwnd_)) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  if (axis_font_) DeleteObject(axis_font_);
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

SIZE TrafficChart::ClientSize() const {
  RECT client{};
  GetClientRect(hwnd_, &client);
  return SIZE{client.right, client.bottom};
}

int TrafficChart::BarAt(POINT point) const {
  return report_ ? BarIndexAt(*report_, ClientSize(), point) : -1;
}

std::string TrafficChart::BarToolTip(int index) const {
  return report_ ? BarToolTipText(*report_, index) : std::string();
}

RECT TrafficChart::BarRect(int index) const {
  return report_ ? BarBox(*report_, ClientSize(), index) : RECT{};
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
  for (size_t id = 0; id < tools_; ++id) {
    tool.uId = id;
    SendMessageW(tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  tools_ = 0;
  if (!report_ || report_->counts.empty()) return;
  const SIZE size = ClientSize();
  const RECT plot = PlotArea(size);
  tool.uFlags = TTF_SUBCLASS;
  for (int x = plot.left; x < plot.right;) {
    const int index = BarIndexAt(*report_, size, POINT{x, plot.top});
    int end = x + 1;
    while (end < plot.right && BarIndexAt(*report_, size, POINT{end, plot.top}) == index) ++end;
    std::wstring text = WideFromUtf8(BarToolTipText(*report_, index));
    tool.uId = tools_++;
    tool.rect = RECT{x, plot.top, end, plot.bottom};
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
  // A picture is drawn at 96 dots per inch, whatever the screen's.
  const HFONT axis = AxisFont(font_, USER_DEFAULT_SCREEN_DPI);
  PaintTrafficChart(dc, size, report_ ? &*report_ : nullptr, ChartFonts{font_, axis});
  GdiFlush();
  SelectObject(dc, old);
  DeleteObject(axis);
  DeleteDC(dc);
  return picture;
}

void TrafficChart::SetFont(HFONT font) {
  font_ = font;
  if (axis_font_) DeleteObject(axis_font_);
  axis_font_ = AxisFont(font, static_cast<int>(GetDpiForWindow(hwnd_)));
  InvalidateRect(hwnd_, nullptr, FALSE);
}

// Double-buffered: the chart is drawn into a bitmap of the window's size, then copied at once.
void TrafficChart::Paint() {
  PAINTSTRUCT paint;
  const HDC window_dc = BeginPaint(hwnd_, &paint);
  const SIZE size = ClientSize();
  const HDC dc = CreateCompatibleDC(window_dc);
  const HBITMAP buffer =
      CreateCompatibleBitmap(window_dc, std::max(1L, size.cx), std::max(1L, size.cy));
  const HGDIOBJ old = SelectObject(dc, buffer);
  PaintTrafficChart(dc, size, report_ ? &*report_ : nullptr, ChartFonts{font_, axis_font_});
  BitBlt(window_dc, 0, 0, size.cx, size.cy, dc, 0, 0, SRCCOPY);
  SelectObject(dc, old);
  DeleteObject(buffer);
  DeleteDC(dc);
  EndPaint(hwnd_, &paint);
}

LRESULT CALLBACK TrafficChart::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* created = reinterpret_cast<TrafficChart*>(
        reinterpret_cast<const CREATESTRUCTW*>(lparam)->lpCreateParams);
    created->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
  }
  auto* chart = reinterpret_cast<TrafficChart*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!chart) return DefWindowProcW(hwnd, message, wparam, lparam);
  return chart->HandleMessage(message, wparam, lparam);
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
