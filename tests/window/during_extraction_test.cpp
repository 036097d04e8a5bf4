// Clicks that reach the window during an extraction, through the real event pump: a second
// Extract, Cancel answered No or Yes, Analyse, Analyse and Extract during the summary, and
// closing the window; and Cancel while no extraction runs. The cases that end the program run
// in a child process: this test binary started again with --child.
#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include "tests/fixtures/billing_bytes.h"
#include "tests/window/sample_calls.h"
#include "tests/window/window_harness.h"

namespace kavu::window::test {

using fixture::ReadFileText;
using fixture::TempDir;

namespace {

constexpr int kCalls = 50;
constexpr int kChildReturned = 3;  // the child's status when the program did not end

QString QtPath(const std::string& path) { return QString::fromStdString(path); }

// A window showing dir, with IA.ICAMA (kCalls calls) selected and txtOF set to output.
void PrepareRun(WindowHarness& harness, const TempDir& dir, const std::string& output) {
  dir.Write("IA.ICAMA", SampleCalls(1, kCalls));
  harness.ShowFolder(QtPath(dir.root().string()));
  harness.SelectFiles({"IA.ICAMA"});
  harness.Find<QLineEdit>("txtOF")->setText(QtPath(output));
}

// The child's side: `--child close-during-extraction FOLDER` or `--child cancel-while-idle
// FOLDER`. Returns only when the program did not end.
int RunChild(const QString& mode, const QString& folder) {
  WindowHarness harness({{"/", true}}, ProgramEnd::kEndsProcess);
  if (mode == "cancel-while-idle") {
    harness.Click("cmdEND");
    return kChildReturned;
  }
  const std::string output = QDir(folder).filePath("out.txt").toStdString();
  harness.ShowFolder(folder);
  harness.SelectFiles({"IA.ICAMA"});
  harness.Find<QLineEdit>("txtOF")->setText(QtPath(output));
  QMetaObject::invokeMethod(&harness.window(), &QWidget::close, Qt::QueuedConnection);
  harness.Click("cmdGO");
  return kChildReturned;
}

struct ChildEnd {
  QProcess::ExitStatus status;
  int code;
};

ChildEnd RunInChild(const QString& mode, const QString& folder) {
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  child.start(QCoreApplication::applicationFilePath(), {"--child", mode, folder});
  if (!child.waitForFinished(60000)) child.kill();
  return {child.exitStatus(), child.exitCode()};
}

}  // namespace

class DuringExtractionTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    dir_ = std::make_unique<TempDir>();
    output_ = dir_->path("out.txt");
    harness_ = std::make_unique<WindowHarness>();
    PrepareRun(*harness_, *dir_, output_);
  }
  void cleanup() {
    harness_.reset();
    dir_.reset();
  }

  void SecondExtractDoesNothing() {
    harness_->PostClick("cmdGO");
    harness_->Click("cmdGO");
    QCOMPARE(ReadFileText(output_), SampleLines(1, kCalls));
    QCOMPARE(harness_->messages().size(), 1);
    QCOMPARE(harness_->messages().front().text,
             QString("50 Records Have Been Written from 1 File"));
  }

  void CancelAsksFirst_data() {
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<int>("lines");
    QTest::newRow("No goes on") << QMessageBox::No << kCalls;
    QTest::newRow("Yes stops, keeping the lines so far") << QMessageBox::Yes << 1;
  }

  // The click arrives at the first pump, after the first call's line.
  void CancelAsksFirst() {
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(int, lines);
    harness_->QueueButtons({answer});
    harness_->PostClick("cmdEND");
    harness_->Click("cmdGO");

    QCOMPARE(harness_->messages().size(), 2);
    const ShownMessage& question = harness_->messages().front();
    QCOMPARE(question.text, QString("Do you Want to Terminate Extraction"));
    QCOMPARE(question.title, QString("KAVU"));
    QCOMPARE(question.icon, QMessageBox::Question);
    QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(ReadFileText(output_), SampleLines(1, lines));
    QCOMPARE(harness_->messages().back().text,
             QString("%1 Records Have Been Written from 1 File").arg(lines));
    QCOMPARE(harness_->program_ends(), 0);
  }

  // Files without records: the clicks get through between files, and a Cancel confirmed
  // there ends the run as between records (it does not end the program).
  void CancelBetweenFilesWithoutRecords() {
    for (int i = 0; i < 50; ++i)
      dir_->Write(QString("E%1").arg(i, 2, 10, QChar('0')).toStdString(), {});
    auto* files = harness_->Find<FileList>("File1");
    files->SetPath(files->path());
    files->selectAll();
    harness_->QueueButtons({QMessageBox::Yes});
    harness_->PostClick("cmdEND");
    harness_->Click("cmdGO");

    QCOMPARE(harness_->messages().size(), 2);
    QCOMPARE(harness_->messages().front().text, QString("Do you Want to Terminate Extraction"));
    QCOMPARE(harness_->messages().back().text,
             QString("0 Records Have Been Written from 51 Files"));
    QCOMPARE(ReadFileText(output_), std::string());
    QCOMPARE(harness_->program_ends(), 0);
  }

  // The analyser shares the run's scan state: a click on Analyse during a run is ignored.
  void AnalyseIsIgnored() {
    const std::string other = dir_->Write("other", SampleCalls(100, 3));
    harness_->Find<QLineEdit>("txtAfile")->setText(QtPath(other));
    harness_->PostClick("Command2");
    harness_->Click("cmdGO");
    QCOMPARE(ReadFileText(output_), SampleLines(1, kCalls));
    for (int cell = 0; cell < kReportCellCount; ++cell)
      QCOMPARE(harness_->Find<QLabel>(QString("lblRpt_%1").arg(cell))->text(), QString());
    QCOMPARE(harness_->messages().size(), 1);
  }

  // The run lasts until its summary is answered: Analyse and Extract clicked while the summary
  // shows are refused as they are between records.
  void ClicksDuringTheSummaryAreRefused() {
    const std::string other = dir_->Write("other", SampleCalls(100, 3));
    harness_->Find<QLineEdit>("txtAfile")->setText(QtPath(other));
    bool clicked = false;
    harness_->set_on_message([&](const ShownMessage&) {
      if (clicked) return;
      clicked = true;
      QVERIFY(harness_->window().program().run_in_progress());
      harness_->Click("Command2");
      harness_->Click("cmdGO");
    });
    harness_->Click("cmdGO");
    QVERIFY(clicked);
    QCOMPARE(ReadFileText(output_), SampleLines(1, kCalls));
    for (int cell = 0; cell < kReportCellCount; ++cell)
      QCOMPARE(harness_->Find<QLabel>(QString("lblRpt_%1").arg(cell))->text(), QString());
    QCOMPARE(harness_->messages().size(), 1);
    QCOMPARE(harness_->messages().front().text,
             QString("50 Records Have Been Written from 1 File"));
  }

  // Closing the window mid-run ends the program at once and keeps every line written.
  void CloseDuringExtractionKeepsTheLines() {
    const ChildEnd end = RunInChild("close-during-extraction", QtPath(dir_->root().string()));
    QCOMPARE(end.status, QProcess::NormalExit);
    QCOMPARE(end.code, 0);
    QCOMPARE(ReadFileText(output_), SampleLine(1));
  }

  void CancelWhileIdleEndsTheProgram() {
    harness_->Click("cmdEND");
    QCOMPARE(harness_->program_ends(), 1);
    QVERIFY(harness_->messages().isEmpty());

    const ChildEnd end = RunInChild("cancel-while-idle", QtPath(dir_->root().string()));
    QCOMPARE(end.status, QProcess::NormalExit);
    QCOMPARE(end.code, 0);
  }

 private:
  std::unique_ptr<TempDir> dir_;
  std::unique_ptr<WindowHarness> harness_;
  std::string output_;
};

}  // namespace kavu::window::test

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc == 4 && QByteArray(argv[1]) == "--child")
    return kavu::window::test::RunChild(QString::fromLocal8Bit(argv[2]),
                                        QString::fromLocal8Bit(argv[3]));
  kavu::window::test::DuringExtractionTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "during_extraction_test.moc"
