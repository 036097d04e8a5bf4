/*
 * Carries out the interaction services with Win32 calls on the window's own controls. Bar values
 * and status text go into paced_, which holds them until a flush or its own pacing shows them,
 * while report text goes straight to its cell. A run calls PumpEvents again and again, and that
 * call decides whether it is time to flush and hand control to the pump callback.
 */
#include "ui/win32/window_services.h"

#include <commctrl.h>

#include <cmath>

#include "files/utf8_path.h"
#include "ui/win32/window_text.h"

namespace kavu::win32 {

namespace {

// The message styles are the system's own flags: 64 information and OK, 16 stop and OK,
// 36 question with Yes and No.
UINT MessageBoxFlags(MessageStyle style) {
  return static_cast<UINT>(style) | MB_SETFOREGROUND;
}

Answer AnswerOf(int button) {
  switch (button) {
    case IDYES:
      return Answer::kYes;
    case IDNO:
      return Answer::kNo;
    // IDOK lands here, and so does the 0 that MessageBoxW returns when it cannot show the box.
    default:
      return Answer::kOk;
  }
}

}  // namespace

// A calls_per_clock_read of 0 is stored as 1, because PumpEvents uses it as a divisor.
WindowServices::WindowServices(const ServiceControls& controls, std::function<void()> pump,
                               std::function<void()> end_process,
                               std::chrono::milliseconds pump_interval,
                               unsigned calls_per_clock_read)
    : controls_(controls),
      pump_(std::move(pump)),
      end_process_(std::move(end_process)),
      pump_interval_(pump_interval),
      calls_per_clock_read_(calls_per_clock_read == 0 ? 1 : calls_per_clock_read),
      paced_(controls.extraction, controls.analysis, controls.status,
             DisplayFrame(controls.owner)) {}

Answer WindowServices::ShowMessage(std::string_view text, MessageStyle style,
                                   std::string_view title) {
  paced_.Flush();
  const std::wstring wide_text = WideFromUtf8(text);
  const std::wstring wide_title = WideFromUtf8(EffectiveTitle(title));
  return AnswerOf(
      MessageBoxW(controls_.owner, wide_text.c_str(), wide_title.c_str(), MessageBoxFlags(style)));
}

int WindowServices::GetProgressMax(ProgressBar bar) {
  // With FALSE as its first parameter, PBM_GETRANGE returns the high limit of the range.
  return static_cast<int>(SendMessageW(Bar(bar), PBM_GETRANGE, FALSE, 0));
}

void WindowServices::SetProgressValue(ProgressBar bar, double value) {
  // lround rounds halves away from zero, so 2.5 is shown as 3.
  paced_.SetBar(bar, static_cast<int>(std::lround(value)));
}

void WindowServices::SetStatusText(std::string_view text) { paced_.SetStatus(text); }

void WindowServices::SetReportText(int cell, std::string_view text) {
  // A negative cell becomes a huge index in the cast, so at() throws for it just as for one past
  // the end.
  SetWindowTextUtf8(controls_.report.at(static_cast<size_t>(cell)), text);
}

void WindowServices::RefreshReport(int cell) {
  // RDW_UPDATENOW paints before the call returns, so the new text shows without waiting for the
  // next pump.
  RedrawWindow(controls_.report.at(static_cast<size_t>(cell)), nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void WindowServices::PumpEvents() {
  // With a value of 4, calls 0, 4 and 8 read the clock and those between return at once.
  if (pump_calls_++ % calls_per_clock_read_ != 0) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - last_pump_ < pump_interval_) return;
  // Set before pump_ runs, so a handler that calls PumpEvents again within the interval returns
  // here instead of nesting another pump.
  last_pump_ = now;
  paced_.Flush();
  pump_();
}

void WindowServices::EndProgram() { end_process_(); }

HWND WindowServices::Bar(ProgressBar bar) const {
  return bar == ProgressBar::kExtraction ? controls_.extraction : controls_.analysis;
}

}  // namespace kavu::win32
