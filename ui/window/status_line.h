// StatusLine (`lblCurFile`): the extraction's status line. It holds the whole text it was
// given; where that is wider than the line, it shows the text elided in the middle (so that
// both the start of a long path and its file name stay in sight) and the whole text in its
// tooltip.
#pragma once

#include <QLabel>
#include <QString>

namespace kavu::window {

class StatusLine : public QLabel {
 public:
  explicit StatusLine(QWidget* parent = nullptr) : QLabel(parent) {}

  // The status text; text() is what the line shows of it.
  void SetFullText(const QString& text);
  const QString& full_text() const { return full_text_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ShowElided();

  QString full_text_;
};

}  // namespace kavu::window
