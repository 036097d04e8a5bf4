// TabPage: a page of the tab control SSTab1. The window's layout gives each control's box
// relative to the tab control's top left corner, tab row included; a TabPage keeps its
// controls at those boxes wherever the toolkit puts the page below the tab row.
#pragma once

#include <QList>
#include <QPair>
#include <QRect>
#include <QWidget>

namespace kavu::window {

class TabPage : public QWidget {
 public:
  explicit TabPage(QWidget* parent = nullptr) : QWidget(parent) {}

 protected:
  // Keeps control at box (pixels, relative to the tab control).
  void Place(QWidget* control, QRect box);

  void resizeEvent(QResizeEvent* event) override;

 private:
  void PlaceAll();

  QList<QPair<QWidget*, QRect>> boxes_;
};

}  // namespace kavu::window
