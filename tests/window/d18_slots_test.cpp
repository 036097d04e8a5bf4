// D18 through the window: no value crosses from one job into the next. An analysis leaves
// nothing in the next extraction, a cancelled run nothing in the next run, an extraction
// nothing in the next analysis, and the Analyser's Last Record cells show only what the last
// record holds.
#include <QLineEdit>
#include <QTest>

#include "tests/fixtures/billing_bytes.h"
#include "tests/window/sample_calls.h"
#include "tests/window/window_harness.h"

namespace kavu::window::test {

using namespace fixture;

namespace {

QString QtPath(const std::string& path) { return QString::fromStdString(path); }

Bytes TimedRecord(uint8_t second, const Bytes& extra) {
  return RecordBuilder()
      .Owner("468")
      .Add(DateTimeDuration(8, 9, 30, 14, 5, second, 60))
      .Add(extra)
      .Build();
}

}  // namespace

class D18SlotsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    dir_ = std::make_unique<TempDir>();
    harness_ = std::make_unique<WindowHarness>();
    harness_->ShowFolder(QtPath(dir_->root().string()));
    harness_->Find<QLineEdit>("txtOF")->setText(QtPath(output()));
  }
  void cleanup() {
    harness_.reset();
    dir_.reset();
  }

  void D18AnalyseAThenExtractB() {
    Write("A", FileBuilder()
                   .Record(TimedRecord(1, CalledNumber("11")))
                   .Record(TimedRecord(2, Trunk(106, "ANK89", 4))));
    Write("B", FileBuilder().Record(TimedRecord(3, Trunk(105, "MOB15", 5))));
    Analyse("A");
    Extract({"B"});
    QCOMPARE(ReadFileText(output()), std::string("2008-09-30,14:05:03,468,,60,,,MOB15,\r\n"));
  }

  // Cancel confirmed after the first record, which has no time and so no line but a
  // connection id: the next run does not print it.
  void D18CancelledRunThenNewRun() {
    Write("A", FileBuilder()
                   .Record(RecordBuilder().NoOwner().Add(ConnectionId(4242)))
                   .Record(TimedRecord(1, {})));
    Write("B", FileBuilder().Record(TimedRecord(2, {})));
    harness_->QueueButtons({QMessageBox::Yes});
    harness_->PostClick("cmdEND");
    Extract({"A"});
    QCOMPARE(harness_->messages().front().text, QString("Do you Want to Terminate Extraction"));
    QCOMPARE(ReadFileText(output()), std::string());
    Extract({"B"});
    QCOMPARE(ReadFileText(output()), std::string("2008-09-30,14:05:02,468,,60,,,,\r\n"));
  }

  void D18ExtractionThenAnalysis() {
    Write("A", FileBuilder().Record(TimedRecord(1, CalledNumber("987"))));
    Write("B", FileBuilder().Record(RecordBuilder().NoOwner().Add(CalledNumber("321"))));
    Extract({"A"});
    Analyse("B");
    const QStringList row = {"   --", "   ", "   ", "   321"};
    QCOMPARE(Cells(), row + row + QStringList({"   1", "   0 MB"}));
  }

  void D18LastRecordWithoutPackages101And142() {
    Write("A", FileBuilder()
                   .Record(TimedRecord(1, CalledNumber("987")))
                   .Record(RecordBuilder().NoOwner().Add(DateTimeDuration(8, 9, 30, 14, 6, 0, 1))));
    Analyse("A");
    QCOMPARE(Cells(),
             (QStringList{"   30-09-2008", "   14:05:01", "   468", "   987", "   30-09-2008",
                          "   14:06:00", "   ", "   ", "   2", "   0 MB"}));
  }

 private:
  std::string output() const { return dir_->path("out.txt"); }
  void Write(const std::string& name, const FileBuilder& file) { dir_->Write(name, file.bytes()); }

  void Analyse(const std::string& name) {
    harness_->Find<QLineEdit>("txtAfile")->setText(QtPath(dir_->path(name)));
    harness_->Click("Command2");
  }
  void Extract(const QStringList& names) {
    harness_->ShowFolder(QtPath(dir_->root().string()));
    auto* files = harness_->Find<FileList>("File1");
    files->SetPath(files->path());
    harness_->SelectFiles(names);
    harness_->Click("cmdGO");
  }
  QStringList Cells() const {
    QStringList cells;
    for (int cell = 0; cell < kReportCellCount; ++cell)
      cells.append(harness_->Find<QLabel>(QString("lblRpt_%1").arg(cell))->text());
    return cells;
  }

  std::unique_ptr<TempDir> dir_;
  std::unique_ptr<WindowHarness> harness_;
};

}  // namespace kavu::window::test

QTEST_MAIN(kavu::window::test::D18SlotsTest)
#include "d18_slots_test.moc"
