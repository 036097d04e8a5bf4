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

// Sets the bar's new value and paints the bar once. A progress bar paints each new position
// as it takes it; with redrawing off it only takes the values.
void PaintBarAt(HWND bar, int value) {
  SendMessageW(bar, WM_SETREDRAW, FALSE, 0);
  SetBarPosition(bar, value);
  SendMessageW(bar, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(bar, nullptr, TRUE);
  UpdateWindow(bar);
}

}  // namespace

PacedControls::PacedControls(HWND extraction_bar, HWND analysis_bar, StatusLine* status,
                             Clock::duration frame)
    : bars_{PendingBar{extraction_bar, {}, {}}, PendingBar{analysis_bar, {}, {}}},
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

// A value the control shows already is not pushed again. The status line's label paints its
// new text once: at once where the system's static control does so as it takes the text, else
// through UpdateWindow (which then finds nothing left to paint where it did).
void PacedControls::Flush() {
  bool pushed = false;
  for (PendingBar& bar : bars_) {
    if (!bar.value) continue;
    if (bar.value != bar.shown) {
      PaintBarAt(bar.control, *bar.value);
      bar.shown = bar.value;
      pushed = true;
    }
    bar.value.reset();
  }
  if (status_text_) {
    if (*status_text_ != status_->full_text()) {
      status_->SetFullText(*status_text_);
      UpdateWindow(status_->label());
      pushed = true;
    }
    status_text_.reset();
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
