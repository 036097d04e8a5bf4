/*
 * Carries the core's requests to the window's widgets, converting core text to Qt strings on the
 * way. Progress and status changes go through a FrameLimitedRepaint each, while report cells are
 * set and repainted by separate calls. PumpEvents is where clicks get handled during a run, so
 * handlers can run in the middle of the core's work.
 */
#include "ui/window/window_services.h"

#include <QCoreApplication>
#include <cmath>

#include "ui/window/file_name_encoding.h"

namespace kavu::window {

namespace {

QMessageBox::Icon IconOf(MessageStyle style) {
  switch (style) {
    case MessageStyle::kInformation:
      return QMessageBox::Information;
    case MessageStyle::kCritical:
      return QMessageBox::Critical;
    case MessageStyle::kYesNoQuestion:
      return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

Answer AnswerOf(int button) {
  switch (button) {
    case QMessageBox::Yes:
      return Answer::kYes;
    case QMessageBox::No:
      return Answer::kNo;
    // The information and critical boxes have just an OK button, so whatever ends them counts as
    // kOk.
    default:
      return Answer::kOk;
  }
}

}  // namespace

void PrepareMessageBox(QMessageBox& box, std::string_view text, MessageStyle style,
                       std::string_view title) {
  box.setIcon(IconOf(style));
  box.setWindowTitle(FromCoreText(EffectiveTitle(title)));
  box.setText(FromCoreText(text));
  if (style == MessageStyle::kYesNoQuestion) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
  } else {
    box.setStandardButtons(QMessageBox::Ok);
  }
}

WindowServices::WindowServices(const ServiceControls& controls, MessageAnswerer answerer,
                               std::function<void()> end_process)
    : controls_(controls), answerer_(std::move(answerer)), end_process_(std::move(end_process)) {}

Answer WindowServices::ShowMessage(std::string_view text, MessageStyle style,
                                   std::string_view title) {
  QMessageBox box(controls_.owner);
  PrepareMessageBox(box, text, style, title);
  // A set answerer replaces the modal loop entirely; the box is prepared the same way for both, so
  // the answerer sees what the user would.
  return AnswerOf(answerer_ ? answerer_(box) : box.exec());
}

int WindowServices::GetProgressMax(ProgressBar bar) { return Bar(bar)->maximum(); }

void WindowServices::SetProgressValue(ProgressBar bar, double value) {
  QProgressBar* control = Bar(bar);
  // Rounds to the nearest step instead of cutting off: 41.6 shows as 42.
  BarRepaint(bar).Apply(control, [&] { control->setValue(static_cast<int>(std::lround(value))); });
}

void WindowServices::SetStatusText(std::string_view text) {
  status_repaint_.Apply(controls_.status, [&] { controls_.status->SetFullText(FromCoreText(text)); });
}

void WindowServices::SetReportText(int cell, std::string_view text) {
  // at() throws std::out_of_range for a cell outside the array, a negative one included, since the
  // cast makes it huge.
  controls_.report.at(static_cast<size_t>(cell))->setText(FromCoreText(text));
}

void WindowServices::RefreshReport(int cell) {
  // repaint() draws before it returns, so the cell changes on screen even when no events are
  // pumped.
  controls_.report.at(static_cast<size_t>(cell))->repaint();
}

void WindowServices::PumpEvents() {
  // The counter is tested before it grows, so calls 0, 64, 128 and so on pass. Unsigned
  // wrap-around keeps the rhythm, as its range is a multiple of 64.
  if (pump_calls_++ % kCallsPerClockRead != 0) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - last_pump_ < kPumpInterval) return;
  // Set before the events run, so a handler that calls PumpEvents again is held to the same
  // interval.
  last_pump_ = now;
  QCoreApplication::processEvents();
}

void WindowServices::EndProgram() { end_process_(); }

QProgressBar* WindowServices::Bar(ProgressBar bar) const {
  // Any value other than kExtraction selects the analysis bar; BarRepaint chooses the same way,
  // which keeps each bar with its own limiter.
  return bar == ProgressBar::kExtraction ? controls_.extraction : controls_.analysis;
}

FrameLimitedRepaint& WindowServices::BarRepaint(ProgressBar bar) {
  return bar == ProgressBar::kExtraction ? extraction_repaint_ : analysis_repaint_;
}

}  // namespace kavu::window
