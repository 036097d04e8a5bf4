// FrameLimitedRepaint: shows a control's new value without repainting it more often than the
// display can show. A change made a frame or more after the control's last repaint is painted
// at once; a change within the frame is painted at the next event pump, so that a run that
// sets a value a hundred times a file is not slowed by the painting, and what the user sees
// is the same.
#pragma once

#include <QWidget>
#include <chrono>

namespace kavu::window {

class FrameLimitedRepaint {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kFrame{16};  // one frame at 60 Hz

  // Applies change (it sets control's new value) and shows it: at once, or when the control
  // was painted within the last frame, at the next event pump.
  template <typename Change>
  void Apply(QWidget* control, Change change) {
    // Some controls repaint themselves on a change; with updates off they only note it, and
    // turning updates on again schedules the paint.
    control->setUpdatesEnabled(false);
    change();
    control->setUpdatesEnabled(true);
    const Clock::time_point now = Clock::now();
    if (now - last_paint_ < kFrame) return;
    control->repaint();
    last_paint_ = now;
  }

 private:
  Clock::time_point last_paint_{};
};

}  // namespace kavu::window
