// WindowServices: the interaction services on the main window's controls: modal message
// boxes over the window, the two progress bars and the status line (repainted without an
// event pump, at most once a frame), the report cells (repainted at once), and the event
// pump itself.
#pragma once

#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QWidget>
#include <array>
#include <chrono>
#include <functional>

#include "interaction/interaction_services.h"
#include "ui/window/frame_limited_repaint.h"
#include "ui/window/status_line.h"

namespace kavu::window {

// The controls the services act on.
struct ServiceControls {
  QWidget* owner = nullptr;                        // message boxes are modal over it
  QProgressBar* extraction = nullptr;              // pbr1
  QProgressBar* analysis = nullptr;                // pbrAna
  StatusLine* status = nullptr;                    // lblCurFile
  std::array<QLabel*, kReportCellCount> report{};  // lblRpt(0..9)
};

using MessageAnswerer = std::function<QMessageBox::StandardButton(QMessageBox&)>;

// The message box for a message: its icon, buttons and title ("KAVU" when it has none).
void PrepareMessageBox(QMessageBox& box, std::string_view text, MessageStyle style,
                       std::string_view title);

class WindowServices : public InteractionServices {
 public:
  // answerer: answers each prepared box; unset, the box is shown modally to the user.
  // end_process: ends the program.
  WindowServices(const ServiceControls& controls, MessageAnswerer answerer,
                 std::function<void()> end_process);

  Answer ShowMessage(std::string_view text, MessageStyle style, std::string_view title) override;
  int GetProgressMax(ProgressBar bar) override;
  void SetProgressValue(ProgressBar bar, double value) override;
  void SetStatusText(std::string_view text) override;
  void SetReportText(int cell, std::string_view text) override;
  void RefreshReport(int cell) override;
  // Runs the pending events, at most once per kPumpInterval: an extraction calls it after
  // every record, and a click needs no faster answer. The clock is read on every
  // kCallsPerClockRead-th call only, the first one included, since reading it costs more
  // than a record's own work.
  void PumpEvents() override;
  // A Cancel reaches the run as a click on Cancel, through the events: never outside them.
  bool TakeConfirmedCancel() override { return false; }
  void EndProgram() override;

  static constexpr std::chrono::milliseconds kPumpInterval{15};
  static constexpr unsigned kCallsPerClockRead = 64;

 private:
  QProgressBar* Bar(ProgressBar bar) const;
  FrameLimitedRepaint& BarRepaint(ProgressBar bar);

  ServiceControls controls_;
  MessageAnswerer answerer_;
  std::function<void()> end_process_;
  std::chrono::steady_clock::time_point last_pump_{};
  unsigned pump_calls_ = 0;
  FrameLimitedRepaint extraction_repaint_;
  FrameLimitedRepaint analysis_repaint_;
  FrameLimitedRepaint status_repaint_;
};

}  // namespace kavu::window
