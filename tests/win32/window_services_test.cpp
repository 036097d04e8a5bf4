// The native window's interaction services on controls laid out as the window lays them out
// (a page holding the status line and a progress bar): a value set many times within a frame
// paints the control at most once per frame and never its page, the last value shows after
// the next message pump, and a value set a frame after the last paint shows at once.
#include <windows.h>
// windows.h first: the common controls' header builds on it.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "ui/win32/window_services.h"
#include "ui/win32/window_text.h"

namespace kavu::win32::test {
namespace {

constexpr wchar_t kPageClass[] = L"KavuServicesTestPage";

// What was painted: the paints of each control with the value each showed, and the page's
// own paints and erasures.
struct PaintLog {
  std::map<HWND, int> paints;
  std::map<HWND, std::string> shown;
  int page_paints = 0;
};

PaintLog* g_log = nullptr;

// A static control paints its text on WM_PAINT and, on some systems, at once when its text is
// set; every paint asks its parent for its colours first.
LRESULT CALLBACK PageProcedure(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  if (g_log != nullptr) {
    if (message == WM_CTLCOLORSTATIC) {
      const auto control = reinterpret_cast<HWND>(lparam);
      ++g_log->paints[control];
      g_log->shown[control] = WindowText(control);
    }
    if (message == WM_PAINT || message == WM_ERASEBKGND) ++g_log->page_paints;
  }
  return DefWindowProcW(page, message, wparam, lparam);
}

LRESULT CALLBACK CountBarPaints(HWND bar, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                DWORD_PTR) {
  if (message == WM_PAINT && g_log != nullptr) {
    ++g_log->paints[bar];
    g_log->shown[bar] = std::to_string(SendMessageW(bar, PBM_GETPOS, 0, 0));
  }
  return DefSubclassProc(bar, message, wparam, lparam);
}

void PumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

class WindowServicesPaint : public ::testing::Test {
 protected:
  void SetUp() override {
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&classes);
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.lpfnWndProc = PageProcedure;
    type.hInstance = GetModuleHandleW(nullptr);
    type.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    type.lpszClassName = kPageClass;
    RegisterClassExW(&type);
    owner_ = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 200,
                             nullptr, nullptr, type.hInstance, nullptr);
    page_ = CreateWindowExW(0, kPageClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 600,
                            150, owner_, nullptr, type.hInstance, nullptr);
    label_ = CreateWindowExW(0, WC_STATICW, L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE,
                             10, 10, 580, 20, page_, nullptr, type.hInstance, nullptr);
    bar_ = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, 10, 40, 580, 20, page_,
                           nullptr, type.hInstance, nullptr);
    SendMessageW(bar_, PBM_SETRANGE32, 0, kExtractionBarMax);
    SetWindowSubclass(bar_, CountBarPaints, 1, 0);
    tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP, 0, 0, 0, 0, owner_,
                            nullptr, type.hInstance, nullptr);
    status_ = StatusLine(label_, tips_);
    controls_.owner = owner_;
    controls_.extraction = bar_;
    controls_.status = &status_;
    UpdateWindow(owner_);
    PumpMessages();
    g_log = &log_;
  }

  void TearDown() override {
    g_log = nullptr;
    DestroyWindow(owner_);
  }

  WindowServices MakeServices() {
    return WindowServices(controls_, [] { PumpMessages(); }, [] {}, std::chrono::milliseconds(0), 1);
  }

  HWND owner_ = nullptr, page_ = nullptr, label_ = nullptr, bar_ = nullptr, tips_ = nullptr;
  StatusLine status_;
  ServiceControls controls_;
  PaintLog log_;
};

struct Changed {
  const char* what;
  bool status;  // the status line, else the extraction bar
};

TEST_F(WindowServicesPaint, ValuesSetWithinAFramePaintTheControlOncePerFrame) {
  for (const Changed& changed : {Changed{"status line", true}, Changed{"extraction bar", false}}) {
    SCOPED_TRACE(changed.what);
    WindowServices services = MakeServices();
    HWND control = changed.status ? label_ : bar_;
    const auto value_of = [&](int value) {
      return changed.status ? "Processing File  C:\\in\\IA" + std::to_string(value) + ".ICAMA"
                            : std::to_string(value);
    };
    const auto set = [&](int value) {
      if (changed.status)
        services.SetStatusText(value_of(value));
      else
        services.SetProgressValue(ProgressBar::kExtraction, value);
    };
    log_ = PaintLog{};
    const auto frame = DisplayFrame(owner_);
    const auto start = std::chrono::steady_clock::now();
    for (int value = 1; value <= 100; ++value) {
      set(value);
      EXPECT_EQ(changed.status ? WindowText(label_)
                               : std::to_string(SendMessageW(bar_, PBM_GETPOS, 0, 0)),
                value_of(value));
    }
    const auto frames = (std::chrono::steady_clock::now() - start) / frame;
    EXPECT_LE(log_.paints[control], 2 + static_cast<int>(frames));
    services.PumpEvents();
    EXPECT_EQ(log_.shown[control], value_of(100));
    EXPECT_EQ(log_.page_paints, 0);  // the page under the control is never repainted

    std::this_thread::sleep_for(frame);
    const int paints = log_.paints[control];
    set(7);
    EXPECT_EQ(log_.paints[control], paints + 1);  // a frame later: painted at once again
    EXPECT_EQ(log_.shown[control], value_of(7));
  }
}

}  // namespace
}  // namespace kavu::win32::test
