// The Qt window's side of the form table (ui/form): each tab page builds its controls as the
// table describes them, by name: the widget class is the page's choice, and everything the
// table holds (object name, caption or text at start, box, font, colours, tooltip, state at
// start) comes from the table, so that this window and the Win32 one cannot drift apart.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRect>
#include <QString>
#include <QWidget>
#include <string_view>

#include "ui/form/control.h"

namespace kavu::window {

// The control of frmKavu's table named name. REQUIRES: the table has it.
const form::Control& FormControl(std::string_view name);

// A text of the table (ASCII, or the core's single-byte captions) as a QString.
QString FormText(std::string_view text);

// A box of the table, in twips, as pixels at 96 dots per inch (Qt scales other displays).
QRect PixelBox(const form::Box& box);

// The control's box relative to its tab page (and so to the tab control, tab row included).
QRect BoxOnPage(const form::Control& control);

// Gives widget what the table says of control name: object name, caption (label, button,
// group box, text box), font, colours, tooltip, a check box's state at start. The box is
// the caller's to apply: on a page through TabPage::Place, in a group with setGeometry.
template <typename Widget>
Widget* Described(Widget* widget, std::string_view name);

void ApplyControl(QWidget* widget, const form::Control& control);
void ApplyCaption(QLabel* label, const form::Control& control);
void ApplyCaption(QAbstractButton* button, const form::Control& control);
void ApplyCaption(QCheckBox* box, const form::Control& control);
void ApplyCaption(QGroupBox* group, const form::Control& control);
void ApplyCaption(QLineEdit* text, const form::Control& control);
inline void ApplyCaption(QWidget*, const form::Control&) {}

template <typename Widget>
Widget* Described(Widget* widget, std::string_view name) {
  const form::Control& control = FormControl(name);
  ApplyControl(widget, control);
  ApplyCaption(widget, control);
  return widget;
}

// Keeps a caption of the table whole in its box, whatever the desktop's font, and returns
// the box to give it: a box of one line shrinks the font until the caption fits its width
// (the boxes were drawn for the toolkit's default font; a larger one would clip it) and is
// made at least one line of that font tall, downwards; a box of several lines wraps it,
// shrinking the font until the lines fit its height. kShrinkFont on any other widget
// shrinks it to its box's width, but for check boxes: a group of them shares one font
// (ShrinkFontToFitBoxes).
QRect FitText(QWidget* widget, const form::Control& control, QRect box);

// The widget named control inside group, at the table's box inside it.
template <typename Widget>
Widget* InGroup(Widget* widget, std::string_view name) {
  const form::Control& control = FormControl(name);
  widget->setGeometry(FitText(Described(widget, name), control, PixelBox(control.box)));
  return widget;
}

// The widgets of page's Tab order, in the order the table gives: page's children named so.
void SetTabOrderOfPage(QWidget* page, std::string_view page_name);

// Shrinks the font shared by the controls half a point at a time, down to the table's
// smallest size, until each one's text fits its box.
void ShrinkFontToFitBoxes(const QList<QWidget*>& controls);

}  // namespace kavu::window
