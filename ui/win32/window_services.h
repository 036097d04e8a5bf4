// WindowServices: the interaction services on the native window's controls: modal message
// boxes over the window (the styles' icons and buttons are the system's own), the two
// progress bars and the status line (repainted without a message pump, at most once per
// frame of the display), the report cells (repainted at once), and the message pump itself.
#pragma once

#include <windows.h>

#include <array>
#include <chrono>
#include <functional>

#include "interaction/interaction_services.h"
#include "ui/win32/status_line.h"

namespace kavu::win32 {

// The controls the services act on.
struct ServiceControls {
  HWND owner = nullptr;                          // message boxes are modal over it
  HWND extraction = nullptr;                     // pbr1
  HWND analysis = nullptr;                       // pbrAna
  StatusLine* status = nullptr;                  // lblCurFile
  std::array<HWND, kReportCellCount> report{};   // lblRpt(0..9)
};

// Shows a control's new value without repainting it more often than the display can show.
// A change made a frame or more after the control's last repaint is painted at once; a change
// within the frame is painted at the next message pump, so that a run that sets a value a
// hundred times a file is not slowed by painting, and what the user sees is the same. Only
// the control itself is marked for repainting: never its page or the window.
class FrameLimitedRepaint {
 public:
  using Clock = std::chrono::steady_clock;
  explicit FrameLimitedRepaint(Clock::duration frame) : frame_(frame) {}

  // Applies change (it sets control's new value) and shows it: at once, or when the control
  // was painted within the last frame, at the next message pump. Some controls paint
  // themselves as they change (a static control its new text, a progress bar its new
  // position); with redrawing off they only take the new value.
  template <typename Change>
  void Apply(HWND control, Change change) {
    SendMessageW(control, WM_SETREDRAW, FALSE, 0);
    change();
    SendMessageW(control, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(control, nullptr, TRUE);
    const Clock::time_point now = Clock::now();
    if (now - last_paint_ < frame_) return;  // painted at the next pump
    UpdateWindow(control);
    last_paint_ = now;
  }

 private:
  Clock::duration frame_;
  Clock::time_point last_paint_{};
};

// One frame of the display the window is on (its refresh rate; 60 Hz when it does not say).
std::chrono::steady_clock::duration DisplayFrame(HWND window);

class WindowServices : public InteractionServices {
 public:
  // pump: runs every pending message of the thread through the window's dispatch.
  // end_process: ends the program.
  WindowServices(const ServiceControls& controls, std::function<void()> pump,
                 std::function<void()> end_process, std::chrono::milliseconds pump_interval,
                 unsigned calls_per_clock_read);

  Answer ShowMessage(std::string_view text, MessageStyle style, std::string_view title) override;
  int GetProgressMax(ProgressBar bar) override;
  void SetProgressValue(ProgressBar bar, double value) override;
  void SetStatusText(std::string_view text) override;
  void SetReportText(int cell, std::string_view text) override;
  void RefreshReport(int cell) override;
  // Runs the pending messages, at most once per pump interval: an extraction calls it after
  // every record, and a click needs no faster answer. The clock is read on every
  // calls_per_clock_read-th call only, the first one included.
  void PumpEvents() override;
  // A Cancel reaches the run as a click on Cancel, through the messages: never outside them.
  bool TakeConfirmedCancel() override { return false; }
  void EndProgram() override;

 private:
  HWND Bar(ProgressBar bar) const;
  FrameLimitedRepaint& BarRepaint(ProgressBar bar);

  ServiceControls controls_;
  std::function<void()> pump_;
  std::function<void()> end_process_;
  std::chrono::milliseconds pump_interval_;
  unsigned calls_per_clock_read_;
  std::chrono::steady_clock::time_point last_pump_{};
  unsigned pump_calls_ = 0;
  FrameLimitedRepaint extraction_repaint_;
  FrameLimitedRepaint analysis_repaint_;
  FrameLimitedRepaint status_repaint_;
};

}  // namespace kavu::win32
