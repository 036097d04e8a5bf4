// The window on a screen smaller than its layout (here the offscreen screen at a scale factor
// of 3, as a large desktop font gives): it never exceeds the available area, and the tab
// control scrolls inside it so that every control can still be reached.
#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>

#include "tests/window/window_harness.h"
#include "ui/window/twips.h"

namespace kavu::window::test {

class FitsScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void NeverExceedsTheAvailableArea() {
    WindowHarness harness;
    const QRect available = harness.window().screen()->availableGeometry();
    QVERIFY(available.width() < TwipSize(8505, 5865).width());
    QVERIFY(available.contains(harness.window().geometry()));
    auto* scroll = harness.Find<QScrollArea>("FitToScreen");
    QVERIFY(scroll != nullptr);
    auto* tabs = harness.Find<QTabWidget>("SSTab1");
    QCOMPARE(tabs->size(), TwipSize(8505, 5865 - 120));
    QVERIFY(scroll->widget()->isAncestorOf(tabs));
  }
};

}  // namespace kavu::window::test

int main(int argc, char** argv) {
  qputenv("QT_SCALE_FACTOR", "3");
  QApplication app(argc, argv);
  kavu::window::test::FitsScreenTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "fits_screen_test.moc"
