// LinkLabel: a label that acts as a link: a pointing-hand pointer over it, Clicked on a
// left-button click, and from the keyboard: Tab reaches it, its focus is drawn, and Return or
// Space clicks it.
#pragma once

#include <QLabel>

namespace kavu::window {

class LinkLabel : public QLabel {
  Q_OBJECT

 public:
  explicit LinkLabel(const QString& text, QWidget* parent = nullptr);

 signals:
  void Clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace kavu::window
