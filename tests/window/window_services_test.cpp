// WindowServices with real modal message boxes, answered by clicking their buttons as the
// user would, and the controls the other services act on.
#include "ui/window/window_services.h"

#include <QAbstractButton>
#include <QApplication>
#include <QStorageInfo>
#include <QTest>
#include <QTimer>

#include "ui/window/desktop.h"

Q_DECLARE_METATYPE(kavu::MessageStyle)
Q_DECLARE_METATYPE(kavu::Answer)

namespace kavu::window::test {

class WindowServicesTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    owner_ = std::make_unique<QWidget>();
    controls_.owner = owner_.get();
    controls_.extraction = new QProgressBar(owner_.get());
    controls_.extraction->setRange(0, 100);
    controls_.analysis = new QProgressBar(owner_.get());
    controls_.analysis->setRange(0, 300);
    controls_.extraction->setValue(0);
    controls_.analysis->setValue(0);
    controls_.status = new QLabel(owner_.get());
    for (QLabel*& cell : controls_.report) cell = new QLabel(owner_.get());
    owner_->show();
  }
  void cleanup() { owner_.reset(); }

  void ModalBoxAnswer_data() {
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

  // The drive list's volumes: the root volume comes first.
  void RealVolumesStartWithTheRoot() {
    const QList<Volume> volumes = Desktop::Real().volumes();
    QVERIFY(!volumes.isEmpty());
    QCOMPARE(volumes.front().root, QStorageInfo::root().rootPath());
  }

 private:
  std::unique_ptr<QWidget> owner_;
  ServiceControls controls_;
};

}  // namespace kavu::window::test

QTEST_MAIN(kavu::window::test::WindowServicesTest)
#include "window_services_test.moc"
