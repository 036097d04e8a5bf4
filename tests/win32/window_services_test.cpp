// The native window's interaction services on controls laid out as the window lays them out
// (a page holding the status line and a progress bar): values set many times in a row reach
// the control at most once per frame of the display and never repaint its page; the last value
// always arrives: at the next message pump, before a message box, at the end of a command; a
// value set a frame after the last push shows at once, and a value the control shows already
// is not painted again.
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

// What was painted: the paints of each control with the value each showed, the texts set on
// the status line, and the page's own paints and erasures.
struct PaintLog {
  std::map<HWND, int> paints;
  std::map<HWND, std::string> shown;
  int texts_set = 0;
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

LRESULT CALLBACK CountTextsSet(HWND label, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                               DWORD_PTR) {
  if (message == WM_SETTEXT && g_log != nullptr) ++g_log->texts_set;
  return DefSubclassProc(label, message, wparam, lparam);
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
    SetWindowSubclass(label_, CountTextsSet, 1, 0);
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

// The control a case sets, and the value it shows after set(value).
struct Changed {
  const char* what;
  bool status;  // the status line, else the extraction bar
};

constexpr Changed kChanged[] = {{"status line", true}, {"extraction bar", false}};

class ServicesCase {
 public:
  ServicesCase(WindowServices& services, const Changed& changed, HWND label, HWND bar)
      : services_(services), changed_(changed), label_(label), bar_(bar) {}

  HWND control() const { return changed_.status ? label_ : bar_; }
  std::string ValueOf(int value) const {
    return changed_.status ? "Processing File  C:\\in\\IA" + std::to_string(value) + ".ICAMA"
                           : std::to_string(value);
  }
  void Set(int value) {
    if (changed_.status)
      services_.SetStatusText(ValueOf(value));
    else
      services_.SetProgressValue(ProgressBar::kExtraction, value);
  }
  // What the control holds now.
  std::string Held() const {
    return changed_.status ? WindowText(label_) : std::to_string(SendMessageW(bar_, PBM_GETPOS, 0, 0));
  }

 private:
  WindowServices& services_;
  Changed changed_;
  HWND label_, bar_;
};

// (A sleep may end a little early: the clock says when a frame has passed.)
void WaitAFrame(std::chrono::steady_clock::duration frame) {
  for (const auto start = std::chrono::steady_clock::now();
       std::chrono::steady_clock::now() - start < frame;)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST_F(WindowServicesPaint, ValuesSetInARowReachTheControlAtMostOncePerFrame) {
  for (const Changed& changed : kChanged) {
    SCOPED_TRACE(changed.what);
    WindowServices services = MakeServices();
    ServicesCase values(services, changed, label_, bar_);
    log_ = PaintLog{};
    const auto frame = DisplayFrame(owner_);
    const auto start = std::chrono::steady_clock::now();
    for (int value = 1; value <= 100; ++value) values.Set(value);
    const int frames = static_cast<int>((std::chrono::steady_clock::now() - start) / frame);
    EXPECT_LE(log_.paints[values.control()], 1 + frames);
    if (changed.status) {
      EXPECT_LE(log_.texts_set, 1 + frames);  // shortened when pushed only
    }
    services.PumpEvents();
    EXPECT_EQ(values.Held(), values.ValueOf(100));
    EXPECT_EQ(log_.shown[values.control()], values.ValueOf(100));
    EXPECT_EQ(log_.page_paints, 0);  // the page under the control is never repainted

    const int paints = log_.paints[values.control()];
    WaitAFrame(frame);
    values.Set(7);
    EXPECT_EQ(log_.paints[values.control()], paints + 1);  // a frame later: painted at once
    EXPECT_EQ(log_.shown[values.control()], values.ValueOf(7));
    WaitAFrame(frame);
    values.Set(7);
    services.PumpEvents();
    EXPECT_EQ(log_.paints[values.control()], paints + 1);  // the value it shows: not again
  }
}

// The message box of a question answered No at once by the hook, with what the control held
// when it showed.
HHOOK g_box_hook = nullptr;
ServicesCase* g_box_case = nullptr;
std::string g_held_at_box;

LRESULT CALLBACK AnswerTheBox(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_ACTIVATE) {
    g_held_at_box = g_box_case->Held();
    PostMessageW(reinterpret_cast<HWND>(wparam), WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
  }
  return CallNextHookEx(g_box_hook, code, wparam, lparam);
}

TEST_F(WindowServicesPaint, TheLastValueArrivesBeforeAMessageBoxAndAtTheEndOfACommand) {
  for (const Changed& changed : kChanged) {
    SCOPED_TRACE(changed.what);
    WindowServices services = MakeServices();
    ServicesCase values(services, changed, label_, bar_);
    for (int value = 1; value <= 100; ++value) values.Set(value);
    g_box_case = &values;
    g_box_hook = SetWindowsHookExW(WH_CBT, AnswerTheBox, nullptr, GetCurrentThreadId());
    EXPECT_EQ(services.ShowMessage("Stop?", MessageStyle::kYesNoQuestion, "KAVU"), Answer::kNo);
    UnhookWindowsHookEx(g_box_hook);
    EXPECT_EQ(g_held_at_box, values.ValueOf(100));

    for (int value = 1; value <= 50; ++value) values.Set(value);
    services.ShowPendingValues();
    EXPECT_EQ(values.Held(), values.ValueOf(50));
  }
}

}  // namespace
}  // namespace kavu::win32::test
