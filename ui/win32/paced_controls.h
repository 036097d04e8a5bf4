// PacedControls: the controls a run changes many times a second (the two progress bars and
// the status line) as the values they are to show. Every set keeps its value in memory; the
// values are pushed to the controls at most once per frame of the display, so that a set
// within the frame of the last push makes no call of the system at all (under Wine nearly
// every call on a control is a round trip to the server). Flush pushes what is pending at
// once: before a message box, at the end of a command, before the messages are pumped. A push
// repaints only the controls whose value changed, never their page.
#pragma once

#include <windows.h>

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "interaction/interaction_services.h"
#include "ui/win32/status_line.h"

namespace kavu::win32 {

class PacedControls {
 public:
  using Clock = std::chrono::steady_clock;

  PacedControls(HWND extraction_bar, HWND analysis_bar, StatusLine* status, Clock::duration frame);

  // Keeps the value; pushes every pending value when a frame has passed since the last push.
  void SetBar(ProgressBar bar, int value);
  void SetStatus(std::string_view text);
  // Pushes every pending value now, and paints the controls it changed.
  void Flush();

 private:
  struct PendingBar {
    HWND control = nullptr;
    std::optional<int> value;  // to be pushed
    std::optional<int> shown;  // pushed last
  };

  PendingBar& Bar(ProgressBar bar);
  void FlushWhenDue();

  std::array<PendingBar, 2> bars_;
  StatusLine* status_;
  std::optional<std::string> status_text_;
  Clock::duration frame_;
  Clock::time_point last_push_{};
};

}  // namespace kavu::win32
