// The Qt window is built from the form table: every control the table lists is there, of
// the toolkit's class for its kind, at its box on its page, with its caption, font, colours,
// tooltip and state at start, and Tab visits each page's controls in the table's order. The
// Win32 window checks itself against the same table, so the two cannot drift apart.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "tests/window/window_harness.h"
#include "ui/form/form_lookup.h"
#include "ui/form/frm_kavu_form.h"
#include "ui/window/form_controls.h"

namespace kavu::window::test {

namespace {

using form::Kind;

// Whether widget is of the class the window builds for kind.
bool IsOfKind(QWidget* widget, Kind kind) {
  switch (kind) {
    case Kind::kTextBox:
      return qobject_cast<QLineEdit*>(widget) != nullptr;
    case Kind::kCommandButton:
      return qobject_cast<QPushButton*>(widget) != nullptr;
    case Kind::kCheckBox:
      return qobject_cast<QCheckBox*>(widget) != nullptr;
    case Kind::kLabel:
    case Kind::kLink:
      return qobject_cast<QLabel*>(widget) != nullptr;
    case Kind::kPicture:
      return qobject_cast<QLabel*>(widget) != nullptr &&
             !qobject_cast<QLabel*>(widget)->pixmap().isNull();
    case Kind::kGroupBox:
      return qobject_cast<QGroupBox*>(widget) != nullptr;
    case Kind::kDriveList:
      return qobject_cast<QComboBox*>(widget) != nullptr;
    case Kind::kFolderList:
    case Kind::kFileList:
    case Kind::kListBox:
      return qobject_cast<QListWidget*>(widget) != nullptr;
    case Kind::kProgressBar:
      return qobject_cast<QProgressBar*>(widget) != nullptr;
    case Kind::kFrame:
    case Kind::kPanel:
    case Kind::kLine:
    case Kind::kRectangle:
      return qobject_cast<QFrame*>(widget) != nullptr;
    case Kind::kChart:
      return qobject_cast<TrafficChart*>(widget) != nullptr;
    case Kind::kWindow:
    case Kind::kTabControl:
    case Kind::kTabPage:
      return true;
  }
  return false;
}

// The caption the widget shows, for the kinds that show one.
std::optional<QString> ShownCaption(QWidget* widget) {
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
  if (auto* group = qobject_cast<QGroupBox*>(widget)) return group->title();
  if (auto* text = qobject_cast<QLineEdit*>(widget)) return text->text();
  return std::nullopt;
}

// Controls whose text the window sets itself: the version at load, the output name of this
// platform, the file name the Traffic tab follows.
bool TextSetByTheWindow(std::string_view name) {
  return name == "Label20" || name == "txtOF" || name == "lblTrafficFile";
}

}  // namespace

class BuiltFromFormTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    harness_ = std::make_unique<WindowHarness>();
    harness_->window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&harness_->window()));
    QApplication::setActiveWindow(&harness_->window());
  }
  void cleanup() { harness_.reset(); }

  void EveryControlIsWhereTheTableSays() {
    auto* tabs = harness_->Find<QTabWidget>("SSTab1");
    QCOMPARE(harness_->window().size(), PixelBox(FormControl(form::kWindowName).box).size());
    QCOMPARE(tabs->geometry(), PixelBox(FormControl(form::kTabControlName).box));
    for (const form::Control& control : form::FrmKavuForm()) {
      if (control.kind == Kind::kWindow || control.kind == Kind::kTabControl) continue;
      const QString name = FormText(control.name);
      auto* widget = harness_->Find<QWidget>(name);
      QVERIFY2(widget != nullptr, qPrintable(name));
      QVERIFY2(IsOfKind(widget, control.kind), qPrintable(name));
      if (control.kind == Kind::kTabPage) {
        QCOMPARE(tabs->tabText(tabs->indexOf(widget)), FormText(control.caption));
        continue;
      }
      tabs->setCurrentWidget(
          harness_->Find<QWidget>(FormText(form::PageOf(form::FrmKavuForm(), control)->name)));
      // A caption's box may be taller than the table's, to hold one line of its font.
      const QRect box = BoxOnPage(control);
      const QRect shown(widget->mapTo(tabs, QPoint()), widget->size());
      QCOMPARE(shown.topLeft(), box.topLeft());
      QCOMPARE(shown.width(), box.width());
      if (control.kind == Kind::kLabel && !control.caption.empty())
        QVERIFY2(shown.height() >= box.height(), qPrintable(name));
      else
        QCOMPARE(shown.height(), box.height());
      if (const std::optional<QString> caption = ShownCaption(widget);
          caption && !TextSetByTheWindow(control.name) && control.kind != Kind::kPicture)
        QCOMPARE(*caption, FormText(control.caption));
      QCOMPARE(widget->toolTip(), FormText(control.tooltip));
      if (auto* check = qobject_cast<QCheckBox*>(widget))
        QCOMPARE(check->isChecked(), control.checked);
      if (control.font.bold) QVERIFY2(widget->font().bold(), qPrintable(name));
      if (control.font.points > 0) QVERIFY(widget->font().pointSizeF() <= control.font.points);
      if (control.text_colour)
        QCOMPARE(widget->palette().color(QPalette::WindowText),
                 QColor(control.text_colour->red, control.text_colour->green,
                        control.text_colour->blue));
    }
  }

  void TabVisitsEachPageInTheTablesOrder() {
    auto* tabs = harness_->Find<QTabWidget>("SSTab1");
    for (std::string_view page : form::kPages) {
      const std::vector<const form::Control*> order = form::TabOrder(form::FrmKavuForm(), page);
      if (order.empty()) continue;
      tabs->setCurrentWidget(harness_->Find<QWidget>(FormText(page)));
      QStringList expected, visited;
      for (const form::Control* control : order)  // a button disabled at start is passed over
        if (harness_->Find<QWidget>(FormText(control->name))->isEnabled())
          expected.append(FormText(control->name));
      harness_->Find<QWidget>(expected.front())->setFocus();
      for (qsizetype i = 0; i < expected.size(); ++i) {
        visited.append(QApplication::focusWidget()->objectName());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      }
      QCOMPARE(visited, expected);
    }
  }

 private:
  std::unique_ptr<WindowHarness> harness_;
};

}  // namespace kavu::window::test

QTEST_MAIN(kavu::window::test::BuiltFromFormTest)
#include "built_from_form_test.moc"
