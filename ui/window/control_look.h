// The small vocabulary the tab pages share to build their controls: naming a control, the
// form's colours in Qt's terms, and a few looks used on more than one page.
#pragma once

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QString>
#include <functional>

#include "ui/form/control.h"
#include "ui/form/frm_kavu_form.h"

namespace kavu::window {

inline QColor QtColour(form::Rgb colour) { return QColor(colour.red, colour.green, colour.blue); }
inline const QColor kLightGrey = QtColour(form::kLightGrey);

// Gives control its object name, the name tests and style sheets know it by.
template <typename Control>
Control* Named(Control* control, const QString& name) {
  control->setObjectName(name);
  return control;
}

// A light-grey line or rectangle.
inline QFrame* GreyFrame(QFrame::Shape shape, QWidget* parent) {
  auto* frame = new QFrame(parent);
  frame->setFrameShape(shape);
  frame->setFrameShadow(QFrame::Plain);
  frame->setLineWidth(1);
  QPalette palette = frame->palette();
  palette.setColor(QPalette::WindowText, kLightGrey);
  frame->setPalette(palette);
  return frame;
}

// A push button that Return clicks when it has the focus, as Space does.
inline QPushButton* ReturnClicks(QPushButton* button) {
  button->setAutoDefault(true);
  return button;
}

// A list entry that says why the list holds nothing else: greyed, in italics, not selectable.
inline void AddUnreadableEntry(QListWidget* list, const QString& text) {
  auto* item = new QListWidgetItem(text, list);
  item->setFlags(Qt::NoItemFlags);
  QFont font = list->font();
  font.setItalic(true);
  item->setFont(font);
}

// A list that takes the keyboard focus without a current entry shows it on its first entry
// (without selecting it), so that the focus can be seen.
inline void ShowFocusOnCurrentItem(QListWidget* list) {
  if (list->currentItem() != nullptr || list->count() == 0) return;
  list->selectionModel()->setCurrentIndex(list->model()->index(0, 0),
                                          QItemSelectionModel::NoUpdate);
}

// Shrinks control's font half a point at a time, down to the form's smallest size, until
// needed_width() fits within width: the boxes were drawn for a smaller font than many
// desktops use, and a text must never be clipped.
inline constexpr double kSmallestPointSize = form::kSmallestPointSize;

inline void ShrinkFontToFit(QWidget* control, int width, const std::function<int()>& needed_width) {
  QFont font = control->font();
  while (needed_width() > width && font.pointSizeF() - 0.5 >= kSmallestPointSize) {
    font.setPointSizeF(font.pointSizeF() - 0.5);
    control->setFont(font);
  }
}

inline void ShrinkFontToFit(QWidget* control, int width) {
  ShrinkFontToFit(control, width, [control] { return control->sizeHint().width(); });
}

}  // namespace kavu::window
