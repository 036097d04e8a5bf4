/*
 * Carries the form table's descriptions over to Qt widgets: names, captions, fonts, colours, boxes
 * and tab order. Described looks a control up with FormControl, then runs ApplyControl and the
 * ApplyCaption overload for the widget's class. FitText comes after that, since it measures with
 * the font already applied. SetTabOrderOfPage finds widgets by the object names ApplyControl gave
 * them.
 */
#include "ui/window/form_controls.h"

#include <QStringList>
#include <algorithm>

#include "ui/form/form_lookup.h"
#include "ui/form/frm_kavu_form.h"
#include "ui/window/control_look.h"
#include "ui/window/twips.h"

namespace kavu::window {

namespace {

// Faces a face of the table may be shown in where it is not installed, of the same measure.
QStringList FacesFor(std::string_view face) {
  QStringList faces{FormText(face)};
  if (face == "Times New Roman") faces += {"Liberation Serif", "Nimbus Roman", "Times"};
  return faces;
}

void ApplyFont(QWidget* widget, const form::Font& described) {
  // An empty face, 0 points and no bold mean that the table describes no font; returning here lets
  // the widget go on following its parent's. A partial description changes only its own part, so
  // bold alone keeps face and size.
  if (described.face.empty() && described.points == 0 && !described.bold) return;
  QFont font = widget->font();
  if (!described.face.empty()) {
    font.setFamilies(FacesFor(described.face));
    font.setStyleHint(QFont::Serif);
  }
  if (described.points > 0) font.setPointSizeF(described.points);
  if (described.bold) font.setBold(true);
  widget->setFont(font);
}

void ApplyColours(QWidget* widget, const form::Control& control) {
  QPalette palette = widget->palette();
  // Labels draw their text with WindowText and edit fields with Text, so both roles are set.
  if (control.text_colour) {
    palette.setColor(QPalette::WindowText, QtColour(*control.text_colour));
    palette.setColor(QPalette::Text, QtColour(*control.text_colour));
  }
  // A plain child widget does not paint its Window colour unless auto fill is on.
  if (control.background) {
    palette.setColor(QPalette::Window, QtColour(*control.background));
    widget->setAutoFillBackground(true);
  }
  widget->setPalette(palette);
}

}  // namespace

const form::Control& FormControl(std::string_view name) {
  const form::Control* control = form::FindControl(form::FrmKavuForm(), name);
  // The check is compiled out of release builds, so callers must pass only names that the table
  // has.
  Q_ASSERT_X(control != nullptr, "FormControl", "a control the form table does not have");
  return *control;
}

// Each byte becomes one character, and the explicit length means the view needs no terminating
// null.
QString FormText(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QRect PixelBox(const form::Box& box) { return TwipRect(box.left, box.top, box.width, box.height); }

QRect BoxOnPage(const form::Control& control) {
  return PixelBox(form::BoxOnPage(form::FrmKavuForm(), control));
}

void ApplyControl(QWidget* widget, const form::Control& control) {
  widget->setObjectName(FormText(control.name));
  ApplyFont(widget, control.font);
  if (control.text_colour || control.background) ApplyColours(widget, control);
  if (!control.tooltip.empty()) widget->setToolTip(FormText(control.tooltip));
}

void ApplyCaption(QLabel* label, const form::Control& control) {
  label->setText(FormText(control.caption));
}

void ApplyCaption(QAbstractButton* button, const form::Control& control) {
  button->setText(FormText(control.caption));
}

// Chosen over the QAbstractButton overload only when the pointer's static type is QCheckBox or
// derives from it; through a base pointer the checked state would not be applied.
void ApplyCaption(QCheckBox* box, const form::Control& control) {
  box->setText(FormText(control.caption));
  box->setChecked(control.checked);
}

void ApplyCaption(QGroupBox* group, const form::Control& control) {
  group->setTitle(FormText(control.caption));
}

void ApplyCaption(QLineEdit* text, const form::Control& control) {
  text->setText(FormText(control.caption));
}

QRect FitText(QWidget* widget, const form::Control& control, QRect box) {
  auto* label = qobject_cast<QLabel*>(widget);
  const bool caption =
      label != nullptr && control.kind == form::Kind::kLabel && !control.caption.empty();
  const bool shrinks =
      control.fit == form::TextFit::kShrinkFont && control.kind != form::Kind::kCheckBox;
  // With a font 15 pixels high, a box of 30 or more wraps the caption, and one of 29 is treated as
  // a single line.
  if (caption && box.height() >= 2 * label->fontMetrics().height()) {
    // As many lines as the box holds: the font shrinks until the wrapped caption fits.
    label->setWordWrap(true);
    // The height is passed as a function because the wrapping, and so the height, changes with the
    // font.
    ShrinkFontToFit(label, box.height(),
                    [label, box] { return label->heightForWidth(box.width()); });
  } else if (caption || shrinks) {
    ShrinkFontToFit(widget, box.width());
  }
  // Measured after the shrinking, so the box grows only as far as the final font needs: 12 pixels
  // become 15 for a font 15 high.
  if (caption && !label->wordWrap())
    box.setHeight(std::max(box.height(), label->fontMetrics().height()));
  return box;
}

// Links neighbours in pairs: A, B, C gives A to B, then B to C. A control without a widget on the
// page is skipped and the chain closes over it.
void SetTabOrderOfPage(QWidget* page, std::string_view page_name) {
  QWidget* previous = nullptr;
  for (const form::Control* control : form::TabOrder(form::FrmKavuForm(), page_name)) {
    auto* widget = page->findChild<QWidget*>(FormText(control->name));
    if (widget == nullptr) continue;
    if (previous != nullptr) QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
}

// The controls must already have their final widths, since each size hint is compared with
// width().
void ShrinkFontToFitBoxes(const QList<QWidget*>& controls) {
  const auto too_wide = [&] {
    for (QWidget* control : controls)
      if (control->sizeHint().width() > control->width()) return true;
    return false;
  };
  if (controls.isEmpty()) return;
  QFont font = controls.front()->font();
  // All the controls take the first one's font at each step. Starting at 9 points with a floor of
  // 8, it would try 8.5 and 8, then stop even if a text were still too wide. If everything fits at
  // the start, no font is touched.
  while (too_wide() && font.pointSizeF() - 0.5 >= kSmallestPointSize) {
    font.setPointSizeF(font.pointSizeF() - 0.5);
    for (QWidget* control : controls) control->setFont(font);
  }
}

}  // namespace kavu::window
