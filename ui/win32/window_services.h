// WindowServices: the interaction services on the native window's controls: modal message
// boxes over the window (the styles' icons and buttons are the system's own), the two
// progress bars and the status line (their values pushed to the controls at most once per
// frame of the display, and always before a message box and before the messages are pumped),
// the report cells (repainted at once), and the message pump itself.
#pragma once

#include <windows.h>

#include <array>
#include <chrono>
#include <functional>

#include "interaction/interaction_services.h"
#include "ui/win32/display_frame.h"
#include "ui/win32/paced_controls.h"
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

class WindowServices : public InteractionServices {
 public:
  // pump: runs every pending message of the thread through the window's dispatch.
  // end_process: ends the program.
  WindowServices(const ServiceControls& controls, std::function<void()> pump,
                 std::function<void()> end_process, std::chrono::milliseconds pump_interval,
                 unsigned calls_per_clock_read);

  // Shows the bars' and the status line's last values first.
  Answer ShowMessage(std::string_view text, MessageStyle style, std::string_view title) override;
  int GetProgressMax(ProgressBar bar) override;
  void SetProgressValue(ProgressBar bar, double value) override;
  void SetStatusText(std::string_view text) override;
  void SetReportText(int cell, std::string_view text) override;
  void RefreshReport(int cell) override;
  // Runs the pending messages, at most once per pump interval: an extraction calls it after
  // every record, and a click needs no faster answer. The clock is read on every
  // calls_per_clock_read-th call only, the first one included. The bars and the status line
  // show their last values before the messages run (a repaint among them shows those).
  void PumpEvents() override;
  // A Cancel reaches the run as a click on Cancel, through the messages: never outside them.
  bool TakeConfirmedCancel() override { return false; }
  void EndProgram() override;
  // Shows the bars' and the status line's last values now (at the end of a command).
  void ShowPendingValues() { paced_.Flush(); }

 private:
  HWND Bar(ProgressBar bar) const;

  ServiceControls controls_;
  std::function<void()> pump_;
  std::function<void()> end_process_;
  std::chrono::milliseconds pump_interval_;
  unsigned calls_per_clock_read_;
  std::chrono::steady_clock::time_point last_pump_{};
  unsigned pump_calls_ = 0;
  PacedControls paced_;
};

}  // namespace kavu::win32
