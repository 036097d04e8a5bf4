#include "ui/win32/paced_controls.h"

#include <commctrl.h>

namespace kavu::win32 {

namespace {

// A progress bar drawn with visual styles glides to a new position; one set just past it and
// back shows the value at once.
void SetBarPosition(HWND bar, int value) {
  const int max = static_cast<int>(SendMessageW(bar, PBM_GETRANGE, FALSE, 0));
  if (value < max) {
    SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(value + 1), 0);
  } else {
    SendMessageW(bar, PBM_SETRANGE32, 0, max + 1);
    SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(max + 1), 0);
    SendMessageW(bar, PBM_SETRANGE32, 0, max);
  }
  SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(value), 0);
}

// Applies change (it sets control's new value) and paints the control once. Some controls
// paint themselves as they change (a static control its new text, a progress bar each new
// position); with redrawing off they only take the new value.
template <typename Change>
void ChangeAndPaint(HWND control, Change change) {
  SendMessageW(control, WM_SETREDRAW, FALSE, 0);
  change();
  SendMessageW(control, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(control, nullptr, TRUE);
  UpdateWindow(control);
}

}  // namespace

PacedControls::PacedControls(HWND extraction_bar, HWND analysis_bar, StatusLine* status,
                             Clock::duration frame)
    : bars_{PendingBar{extraction_bar, {}}, PendingBar{analysis_bar, {}}},
      status_(status),
      frame_(frame) {}

void PacedControls::SetBar(ProgressBar bar, int value) {
  Bar(bar).value = value;
  FlushWhenDue();
}

void PacedControls::SetStatus(std::string_view text) {
  status_text_ = std::string(text);
  FlushWhenDue();
}

void PacedControls::Flush() {
  bool pushed = false;
  for (PendingBar& bar : bars_) {
    if (!bar.value) continue;
    ChangeAndPaint(bar.control, [&] { SetBarPosition(bar.control, *bar.value); });
    bar.value.reset();
    pushed = true;
  }
  if (status_text_) {
    ChangeAndPaint(status_->label(), [&] { status_->SetFullText(*status_text_); });
    status_text_.reset();
    pushed = true;
  }
  if (pushed) last_push_ = Clock::now();
}

PacedControls::PendingBar& PacedControls::Bar(ProgressBar bar) {
  return bars_[bar == ProgressBar::kExtraction ? 0 : 1];
}

void PacedControls::FlushWhenDue() {
  if (Clock::now() - last_push_ >= frame_) Flush();
}

}  // namespace kavu::win32
