// PaintCount: counts the paints of one control and notes what the last one showed (a
// progress bar's value, a label's text), to check how often the window repaints.
#pragma once

#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QProgressBar>
#include <QString>

namespace kavu::window::test {

class PaintCount : public QObject {
 public:
  explicit PaintCount(QWidget* control) : control_(control) { control->installEventFilter(this); }
  int paints() const { return paints_; }
  const QString& shown() const { return shown_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == control_ && event->type() == QEvent::Paint) {
      ++paints_;
      if (auto* bar = qobject_cast<QProgressBar*>(control_)) shown_ = QString::number(bar->value());
      if (auto* label = qobject_cast<QLabel*>(control_)) shown_ = label->text();
    }
    return false;
  }

 private:
  QWidget* control_;
  int paints_ = 0;
  QString shown_;
};

}  // namespace kavu::window::test
