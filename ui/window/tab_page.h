// TabPage: a page of the tab control SSTab1. The window's layout gives each control's box
// relative to the tab control's top left corner, tab row included; a TabPage keeps its
// controls at those boxes wherever the toolkit puts the page below the tab row.
#pragma once

#include <QList>
#include <QPair>
#include <QRect>
#include <QWidget>
#include <string_view>

#include "ui/window/control_look.h"
#include "ui/window/form_controls.h"

namespace kavu::window {

class TabPage : public QWidget {
 public:
  explicit TabPage(QWidget* parent = nullptr) : QWidget(parent) {}

 protected:
  // Keeps control at box (pixels, relative to the tab control).
  void Place(QWidget* control, QRect box);
  // Gives widget what the form table says of control name and keeps it at the table's box,
  // its text kept whole in it (FitText).
  template <typename Widget>
  Widget* Put(Widget* widget, std::string_view name) {
    const form::Control& control = FormControl(name);
    Place(widget, FitText(Described(widget, name), control, BoxOnPage(control)));
    return widget;
  }

  void resizeEvent(QResizeEvent* event) override;

 private:
  void PlaceAll();

  QList<QPair<QWidget*, QRect>> boxes_;
};

}  // namespace kavu::window
