/*
 * Converts boxes given relative to the tab control into page coordinates, once when a control is
 * placed and again at each resize of the page.
 */
#include "ui/window/tab_page.h"

#include <QTabWidget>

namespace kavu::window {

namespace {

QPoint OffsetInTabControl(const QWidget& page) {
  // QTabWidget keeps its pages in an inner stack, so the search climbs past the direct parent.
  for (QWidget* ancestor = page.parentWidget(); ancestor; ancestor = ancestor->parentWidget())
    if (auto* tabs = qobject_cast<QTabWidget*>(ancestor)) return page.mapTo(tabs, QPoint());
  return QPoint();
}

}  // namespace

void TabPage::Place(QWidget* control, QRect box) {
  boxes_.append({control, box});
  // With the page at (2, 30) in the tab control, a box at (10, 50) lands at (8, 20).
  control->setGeometry(box.translated(-OffsetInTabControl(*this)));
}

void TabPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceAll();
}

void TabPage::PlaceAll() {
  const QPoint offset = OffsetInTabControl(*this);
  for (const auto& [control, box] : boxes_) control->setGeometry(box.translated(-offset));
}

}  // namespace kavu::window
