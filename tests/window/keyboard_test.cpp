// The window from the keyboard: Tab follows the layout on each tab, Return in the output name
// or on a focused button acts as a click, the About link is reached and clicked, and a list
// that takes the focus shows it on an entry.
#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include "tests/window/window_harness.h"

namespace kavu::window::test {

namespace {

// The object names the focus visits, from the focused control on, count Tab presses long.
QStringList TabWalk(int count) {
  QStringList names = {QApplication::focusWidget()->objectName()};
  for (int i = 1; i < count; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    names.append(QApplication::focusWidget()->objectName());
  }
  return names;
}

}  // namespace

class KeyboardTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    harness_ = std::make_unique<WindowHarness>();
    QApplication::setActiveWindow(&harness_->window());
  }
  void cleanup() { harness_.reset(); }

  void TabFollowsTheExtractorLayout() {
    harness_->Find<QWidget>("Drive1")->setFocus();
    QStringList expected = {"Drive1", "Dir1", "File1"};
    for (int slot : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0})
      expected.append(QString("chkOpt_%1").arg(slot));
    expected += {"txtOF", "cmdGO", "cmdEND"};
    QCOMPARE(TabWalk(static_cast<int>(expected.size())), expected);
  }

  void TabFollowsTheAnalyserLayout() {
    harness_->Find<QTabWidget>("SSTab1")->setCurrentIndex(1);
    harness_->Find<QWidget>("txtAfile")->setFocus();
    QCOMPARE(TabWalk(3), (QStringList{"txtAfile", "Command3", "Command2"}));
  }

  void ReturnInTheOutputNameExtracts() {
    auto* name = harness_->Find<QLineEdit>("txtOF");
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(harness_->messages().size(), 1);
    QCOMPARE(harness_->messages().front().text,
             QString("Please Select Atleast one file in the File List Box to Proceed"));
  }

  void ReturnOnAFocusedButtonClicks() {
    harness_->Find<QLineEdit>("txtAfile")->clear();
    harness_->Find<QTabWidget>("SSTab1")->setCurrentIndex(1);
    auto* analyse = harness_->Find<QWidget>("Command2");
    analyse->setFocus();
    QTest::keyClick(analyse, Qt::Key_Return);
    QCOMPARE(harness_->messages().size(), 1);
    QCOMPARE(harness_->messages().front().text, QString("Please Enter A Valid Input File Name"));

    harness_->Find<QTabWidget>("SSTab1")->setCurrentIndex(0);
    auto* cancel = harness_->Find<QWidget>("cmdEND");
    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Enter);
    QCOMPARE(harness_->program_ends(), 1);
  }

  void TheAboutLinkIsReachedAndClicked() {
    harness_->Find<QTabWidget>("SSTab1")->setCurrentIndex(2);
    auto* link = harness_->Find<QWidget>("lblUpdate");
    QCOMPARE(link->focusPolicy(), Qt::StrongFocus);
    link->setFocus();
    QTest::keyClick(link, Qt::Key_Return);
    QCOMPARE(harness_->opened_urls().size(), 1);
  }

  // A list that takes the focus has a current entry, where the style draws the focus; the
  // selection is left as it was.
  void FocusShowsInEveryList() {
    for (const char* name : {"Dir1", "File1"}) {
      auto* list = harness_->Find<QListWidget>(name);
      list->setCurrentItem(nullptr);
      list->setFocus();
      QVERIFY2(list->count() == 0 || list->currentItem() != nullptr, name);
    }
    QVERIFY(harness_->Find<QListWidget>("File1")->selectedItems().isEmpty());
  }

 private:
  std::unique_ptr<WindowHarness> harness_;
};

}  // namespace kavu::window::test

QTEST_MAIN(kavu::window::test::KeyboardTest)
#include "keyboard_test.moc"
