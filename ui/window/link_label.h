// LinkLabel: a label that acts as a link: a pointing-hand pointer over it, Clicked on a
// left-button click.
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
};

}  // namespace kavu::window
