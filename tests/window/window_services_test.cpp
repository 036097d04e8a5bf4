// WindowServices with real modal message boxes, answered by clicking their buttons as the
// user would, and the controls the other services act on.
#include "ui/window/window_services.h"

#include <QAbstractButton>
#include <QApplication>
#include <QStorageInfo>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <thread>

#include "tests/window/paint_count.h"
#include "ui/window/desktop.h"

// QFETCH and addColumn carry values through QVariant, which needs these enums registered, at
// global scope and ahead of their first use.
Q_DECLARE_METATYPE(kavu::MessageStyle)
Q_DECLARE_METATYPE(kavu::Answer)

namespace kavu::window::test {

// Qt Test runs init before and cleanup after each test function, and again for each data row, so
// no row sees control values left by another.
class WindowServicesTest : public QObject {
  Q_OBJECT

 private slots:
  // Every control is a child of owner_, which deletes them all in cleanup. The plain pointers in
  // controls_ are valid only from init until then.
  void init() {
    owner_ = std::make_unique<QWidget>();
    controls_.owner = owner_.get();
    controls_.extraction = new QProgressBar(owner_.get());
    controls_.extraction->setRange(0, 100);
    controls_.analysis = new QProgressBar(owner_.get());
    controls_.analysis->setRange(0, 300);
    // A new QProgressBar holds -1 until a value is set; BarsStatusAndCells relies on 0 to show
    // that the extraction bar was left alone.
    controls_.extraction->setValue(0);
    controls_.analysis->setValue(0);
    controls_.status = new StatusLine(owner_.get());
    // The 600 pixel width is the limit that LongStatusIsElidedInTheMiddle measures against.
    controls_.status->setGeometry(0, 0, 600, 20);
    // The reference to the pointer lets the loop fill the array itself.
    for (QLabel*& cell : controls_.report) cell = new QLabel(owner_.get());
    owner_->show();
  }
  void cleanup() { owner_.reset(); }

  void ModalBoxAnswer_data() {
    // The columns must stand in the order in which the rows below stream their values, with the
    // same types.
    QTest::addColumn<MessageStyle>("style");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QMessageBox::StandardButton>("press");
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::addColumn<QString>("shown_title");
    QTest::addColumn<Answer>("answer");
    QTest::newRow("question, Yes") << MessageStyle::kYesNoQuestion << "" << QMessageBox::Yes
                                   << QMessageBox::Question << "KAVU" << Answer::kYes;
    QTest::newRow("question, No") << MessageStyle::kYesNoQuestion << "" << QMessageBox::No
                                  << QMessageBox::Question << "KAVU" << Answer::kNo;
    QTest::newRow("information") << MessageStyle::kInformation << "Data Missing" << QMessageBox::Ok
                                 << QMessageBox::Information << "Data Missing" << Answer::kOk;
    QTest::newRow("critical") << MessageStyle::kCritical << "ERROR" << QMessageBox::Ok
                              << QMessageBox::Critical << "ERROR" << Answer::kOk;
  }

  // Without an answerer the box is shown modally over the owner and waits for a click.
  void ModalBoxAnswer() {
    QFETCH(MessageStyle, style);
    QFETCH(QString, title);
    QFETCH(QMessageBox::StandardButton, press);
    QFETCH(QMessageBox::Icon, icon);
    QFETCH(QString, shown_title);
    QFETCH(Answer, answer);
    WindowServices services(controls_, {}, [] {});
    QMessageBox* seen = nullptr;
    QString seen_title;
    QMessageBox::Icon seen_icon = QMessageBox::NoIcon;
    // ShowMessage blocks until the box is answered, so the click is queued beforehand and fires
    // inside the box's own event loop. Title and icon are copied while the box is still open;
    // afterwards seen is only compared with null.
    QTimer::singleShot(0, [&] {
      seen = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (seen == nullptr) return;
      seen_title = seen->windowTitle();
      seen_icon = seen->icon();
      seen->button(press)->click();
    });
    const Answer given = services.ShowMessage("text", style, title.toStdString());
    QVERIFY(seen != nullptr);
    QCOMPARE(seen_title, shown_title);
    QCOMPARE(seen_icon, icon);
    QCOMPARE(given, answer);
  }

  void BarsStatusAndCells() {
    int ends = 0;
    WindowServices services(controls_, {}, [&] { ++ends; });
    QCOMPARE(services.GetProgressMax(ProgressBar::kExtraction), 100);
    QCOMPARE(services.GetProgressMax(ProgressBar::kAnalysis), 300);
    // 299.6 must arrive as 300: cutting off the fraction would leave the bar one short of its
    // maximum.
    services.SetProgressValue(ProgressBar::kAnalysis, 299.6);
    QCOMPARE(controls_.analysis->value(), 300);
    QCOMPARE(controls_.extraction->value(), 0);
    services.SetStatusText("Processing File  /data/IA.ICAMA");
    QCOMPARE(controls_.status->text(), QString("Processing File  /data/IA.ICAMA"));
    services.SetReportText(9, "   0.01 MB");
    QCOMPARE(controls_.report[9]->text(), QString("   0.01 MB"));
    services.EndProgram();
    QCOMPARE(ends, 1);
  }

  // Every value reaches the control, but the screen is repainted at most once a frame: a
  // value set within a frame of the last paint shows at the next event pump.
  void RepaintsAtMostOnceAFrame_data() {
    QTest::addColumn<bool>("status");
    QTest::newRow("extraction bar") << false;
    QTest::newRow("status line") << true;
  }

  void RepaintsAtMostOnceAFrame() {
    QFETCH(bool, status);
    WindowServices services(controls_, {}, [] {});
    QWidget* control = status ? static_cast<QWidget*>(controls_.status) : controls_.extraction;
    const auto set = [&](int value) {
      if (status)
        services.SetStatusText("Processing File  /data/" + std::to_string(value));
      else
        services.SetProgressValue(ProgressBar::kExtraction, value);
    };
    const auto value_of = [&](int value) {
      return status ? QString("Processing File  /data/%1").arg(value) : QString::number(value);
    };
    // Delivers paints still pending from init's show before counting starts, so that the first
    // value accounts for exactly one.
    QCoreApplication::processEvents();
    PaintCount log(control);

    set(1);
    QCOMPARE(log.paints(), 1);  // the first value shows at once, without a pump
    QCOMPARE(log.shown(), value_of(1));
    // The clock starts after the first paint. With a loop of 2.5 frames the division gives 2, and
    // up to 4 paints are allowed: the first one, one for each full frame, and one more because the
    // first paint's frame began before the clock did.
    const auto start = std::chrono::steady_clock::now();
    // The loop never pumps events, so the control's value is checked at each step even when the
    // screen still shows an older one.
    for (int value = 2; value <= 100; ++value) {
      set(value);
      QCOMPARE(status ? controls_.status->text() : QString::number(controls_.extraction->value()),
               value_of(value));
    }
    const auto frames = (std::chrono::steady_clock::now() - start) / FrameLimitedRepaint::kFrame;
    QVERIFY(log.paints() <= 2 + static_cast<int>(frames));
    QCoreApplication::processEvents();
    QCOMPARE(log.shown(), value_of(100));

    // Waiting a whole frame after the pump makes the next value due for an immediate paint. The
    // count is read again here because the pump may have added a paint.
    std::this_thread::sleep_for(FrameLimitedRepaint::kFrame);
    const int paints = log.paints();
    set(7);
    QCOMPARE(log.paints(), paints + 1);  // a frame later: painted at once again
    QCOMPARE(log.shown(), value_of(7));
  }

  // A path too long for the line shows elided in the middle, whole in the tooltip.
  void LongStatusIsElidedInTheMiddle() {
    WindowServices services(controls_, {}, [] {});
    const std::string path = "/srv/exchange/" + std::string(200, 'x') + "/2008/IA.ICAMA";
    services.SetStatusText("Processing File  " + path);
    // The elided text depends on the font, so the test checks both ends, the ellipsis character
    // and the measured width instead of one exact string.
    const QString shown = controls_.status->text();
    QVERIFY(shown.startsWith("Processing File  /srv/"));
    QVERIFY(shown.endsWith("/2008/IA.ICAMA"));
    QVERIFY(shown.contains(QChar(0x2026)));
    QVERIFY(controls_.status->fontMetrics().horizontalAdvance(shown) <= 600);
    QCOMPARE(controls_.status->toolTip(), QString::fromStdString("Processing File  " + path));
    QCOMPARE(controls_.status->full_text(), controls_.status->toolTip());

    // A short text after a long one must also remove the tooltip, or the old path would linger
    // there.
    services.SetStatusText("Processing File  /data/IA.ICAMA");
    QCOMPARE(controls_.status->text(), QString("Processing File  /data/IA.ICAMA"));
    QCOMPARE(controls_.status->toolTip(), QString());
  }

  // The drive list's volumes: the root volume comes first.
  void RealVolumesStartWithTheRoot() {
    const QList<Volume> volumes = Desktop::Real().volumes();
    // QVERIFY returns from the test on failure, so front() is not reached on an empty list.
    QVERIFY(!volumes.isEmpty());
    QCOMPARE(volumes.front().root, QStorageInfo::root().rootPath());
  }

 private:
  std::unique_ptr<QWidget> owner_;
  ServiceControls controls_;
};

}  // namespace kavu::window::test

// Creates the QApplication that widgets need before it runs the private slots as tests.
QTEST_MAIN(kavu::window::test::WindowServicesTest)
#include "window_services_test.moc"
