// The Analyser tab on the real window: Analyse fills the ten report cells, an empty name
// is refused, and Browse fills txtAfile from the file-open dialog, which keeps the name of
// its last confirmed choice.
#include <QLineEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTest>
#include <chrono>

#include "tests/fixtures/billing_bytes.h"
#include "tests/window/paint_count.h"
#include "tests/window/sample_calls.h"
#include "tests/window/window_harness.h"

namespace kavu::window::test {

using fixture::TempDir;

namespace {

QString Cell(WindowHarness& harness, int cell) {
  return harness.Find<QLabel>(QString("lblRpt_%1").arg(cell))->text();
}

}  // namespace

class AnalyserTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { harness_ = std::make_unique<WindowHarness>(); }
  void cleanup() { harness_.reset(); }

  void AnalyseFillsTheReport() {
    TempDir dir;
    const std::string input = dir.Write("IA.ICAMA", SampleCalls(7, 250));
    harness_->Find<QLineEdit>("txtAfile")->setText(QString::fromStdString(input));
    harness_->Click("Command2");
    const QStringList expected = {"   30-09-2008", "   14:00:07", "   123", "   1007",
                                  "   30-09-2008", "   14:04:16", "   123", "   1256",
                                  "   250",        "   0.01 MB"};
    for (int cell = 0; cell < kReportCellCount; ++cell)
      QCOMPARE(Cell(*harness_, cell), expected[cell]);
    QVERIFY(harness_->messages().isEmpty());
    QCOMPARE(harness_->Find<QProgressBar>("pbrAna")->value(), 0);
  }

  // The bar takes its 300 steps, but an analysis repaints it at most once a frame (plus the
  // pending value and the reset after it): the painting no longer slows a large file.
  void AnalysisRepaintsTheBarAtMostOnceAFrame() {
    TempDir dir;
    const std::string input = dir.Write("IA.ICAMA", SampleCalls(1, 3000));
    harness_->Find<QLineEdit>("txtAfile")->setText(QString::fromStdString(input));
    auto* bar = harness_->Find<QProgressBar>("pbrAna");
    harness_->Find<QTabWidget>("SSTab1")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    PaintCount paints(bar);
    const auto start = std::chrono::steady_clock::now();
    harness_->Click("Command2");
    const auto frames = (std::chrono::steady_clock::now() - start) / std::chrono::milliseconds(16);
    QCOMPARE(Cell(*harness_, 8), QString("   3000"));
    QVERIFY(paints.paints() >= 1);
    QVERIFY2(paints.paints() <= 4 + static_cast<int>(frames),
             qPrintable(QString("%1 paints").arg(paints.paints())));
  }

  // A name whose bytes are not valid UTF-8, as Browse gives it (escaped), is analysed: the
  // file of those bytes, not the one that differs only there.
  void ANameThatIsNotUtf8IsAnalysed() {
    TempDir dir;
    dir.Write("IA\xfe.ICAMA", SampleCalls(1, 3));
    dir.Write("IA\xff.ICAMA", SampleCalls(1, 5));
    const QString chosen = QString::fromStdString(dir.root().string()) + "/IA\\xFF.ICAMA";
    harness_->QueueChosenFiles({chosen});
    harness_->Click("Command3");
    QCOMPARE(harness_->Find<QLineEdit>("txtAfile")->text(), chosen);
    harness_->Click("Command2");
    QVERIFY(harness_->messages().isEmpty());
    QCOMPARE(Cell(*harness_, 8), QString("   5"));
  }

  void ReturnInTheNameAnalyses() {
    TempDir dir;
    auto* name = harness_->Find<QLineEdit>("txtAfile");
    name->setText(QString::fromStdString(dir.Write("IA.ICAMA", SampleCalls(1, 4))));
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(Cell(*harness_, 8), QString("   4"));
  }

  // The report is of the file named: once the name changes (typed, or by Browse) the cells
  // of the last file are emptied.
  void ChangingTheNameEmptiesTheReport() {
    TempDir dir;
    auto* name = harness_->Find<QLineEdit>("txtAfile");
    name->setText(QString::fromStdString(dir.Write("IA.ICAMA", SampleCalls(1, 4))));
    harness_->Click("Command2");
    QCOMPARE(Cell(*harness_, 8), QString("   4"));
    QTest::keyClick(name, Qt::Key_Backspace);
    for (int cell = 0; cell < kReportCellCount; ++cell) QCOMPARE(Cell(*harness_, cell), QString());
    harness_->Click("Command2");  // the name now names no file: the report stays empty
    harness_->QueueChosenFiles({QString::fromStdString(dir.path("IA.ICAMA"))});
    harness_->Click("Command3");
    harness_->Click("Command2");
    QCOMPARE(Cell(*harness_, 8), QString("   4"));
    harness_->QueueChosenFiles({"/data/other"});
    harness_->Click("Command3");
    QCOMPARE(Cell(*harness_, 8), QString());
  }

  void EmptyNameIsRefused() {
    harness_->Find<QLineEdit>("txtAfile")->clear();
    harness_->Click("Command2");
    QCOMPARE(harness_->messages().size(), 1);
    QCOMPARE(harness_->messages().front().text, QString("Please Enter A Valid Input File Name"));
    QCOMPARE(harness_->messages().front().icon, QMessageBox::Critical);
  }

  void Browse_data() {
    QTest::addColumn<QList<std::optional<QString>>>("choices");
    QTest::addColumn<QString>("shown");
    QTest::newRow("confirmed") << QList<std::optional<QString>>{"/data/IA.ICAMA"}
                               << "/data/IA.ICAMA";
    QTest::newRow("cancelled at first use") << QList<std::optional<QString>>{std::nullopt} << "";
    QTest::newRow("cancelled after a choice")
        << QList<std::optional<QString>>{"/data/IA.ICAMA", std::nullopt} << "/data/IA.ICAMA";
    QTest::newRow("chosen again") << QList<std::optional<QString>>{"/data/IA.ICAMA", std::nullopt,
                                                                   "/data/IA.OLD"}
                                  << "/data/IA.OLD";
  }

  // One Browse click per choice; the dialog offers every file and starts at its last name.
  void Browse() {
    QFETCH(QList<std::optional<QString>>, choices);
    QFETCH(QString, shown);
    auto* name = harness_->Find<QLineEdit>("txtAfile");
    QString last_confirmed;
    for (const std::optional<QString>& choice : choices) {
      harness_->QueueChosenFiles({choice});
      harness_->Click("Command3");
      QCOMPARE(harness_->dialog_start_names().back(), last_confirmed);
      if (choice) last_confirmed = *choice;
    }
    QCOMPARE(name->text(), shown);
    QCOMPARE(harness_->dialog_filters(), QStringList(choices.size(), "All Files (*.*)"));
  }

 private:
  std::unique_ptr<WindowHarness> harness_;
};

}  // namespace kavu::window::test

QTEST_MAIN(kavu::window::test::AnalyserTest)
#include "analyser_test.moc"
