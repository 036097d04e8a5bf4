// Extract on the real window: the missing output name and the missing selection, a run
// over selected sample files with its summary, status line and progress bar, and the
// input files that the file list's selection gives.
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>

#include "tests/fixtures/billing_bytes.h"
#include "tests/window/sample_calls.h"
#include "tests/window/window_harness.h"
#include "ui/window/input_files.h"

namespace kavu::window::test {

using fixture::ReadFileText;
using fixture::TempDir;

namespace {

// Bridges the fixtures' std::string paths and the window's QString ones; fromStdString reads the
// bytes as UTF-8.
QString QtPath(const std::string& path) { return QString::fromStdString(path); }

}  // namespace

// Qt Test calls init and cleanup around each test function and each data row, so no test sees
// another's window, messages or files. Expected output comes from SampleLines with the same first
// call and count that SampleCalls was given for the input.
class ExtractTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    dir_ = std::make_unique<TempDir>();
    harness_ = std::make_unique<WindowHarness>();
    output_ = dir_->path("out.txt");
    // Filled in for every test, so a refusal about the selection cannot be caused by a missing
    // output name; the test for that name clears the field itself.
    harness_->Find<QLineEdit>("txtOF")->setText(QtPath(output_));
  }
  void cleanup() {
    // The window goes first, while the folder it may be showing still exists.
    harness_.reset();
    dir_.reset();
  }

  void EmptyOutputNameAsksForOneAndFocusesIt() {
    // hasFocus is true only for a widget in the active window, so the last check depends on this
    // wait.
    harness_->window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&harness_->window()));
    auto* output_name = harness_->Find<QLineEdit>("txtOF");
    output_name->clear();
    // Puts the focus elsewhere first, so the final check passes only if the refusal moved it.
    harness_->Find<QPushButton>("cmdGO")->setFocus();
    harness_->Click("cmdGO");
    QCOMPARE(harness_->messages().size(), 1);
    const ShownMessage& shown = harness_->messages().front();
    QCOMPARE(shown.text, QString("Please Enter a Valid Output File Name"));
    QCOMPARE(shown.title, QString("Data Missing"));
    QCOMPARE(shown.icon, QMessageBox::Information);
    QCOMPARE(shown.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(shown.owner, &harness_->window());
    // Polls while events are processed, as the focus change may arrive after the click has
    // returned.
    QTRY_VERIFY(output_name->hasFocus());
  }

  void NoSelectedFileIsRefused() {
    dir_->Write("IA.ICAMA", SampleCalls(1, 3));
    harness_->ShowFolder(QtPath(dir_->root().string()));
    harness_->Click("cmdGO");
    QCOMPARE(harness_->messages().size(), 1);
    const ShownMessage& shown = harness_->messages().front();
    QCOMPARE(shown.text, QString("Please Select Atleast one file in the File List Box to Proceed"));
    QCOMPARE(shown.title, QString("KAVU"));
    QCOMPARE(shown.icon, QMessageBox::Critical);
    // The refusal has to come before the output is opened; not even an empty file may be left
    // behind.
    QVERIFY(!std::filesystem::exists(output_));
  }

  // The run writes every call, shows the file in the status line while it runs, and leaves
  // the bar at rest and the status line empty after the summary.
  void SelectedFileIsExtracted() {
    const std::string input = dir_->Write("IA.ICAMA", SampleCalls(1, 5));
    harness_->ShowFolder(QtPath(dir_->root().string()));
    harness_->SelectFiles({"IA.ICAMA"});
    QString status_at_summary;
    // Not a value the test accepts, so a summary that never shows fails the comparison with 100.
    int bar_at_summary = -1;
    // Status line and bar are read while the summary is up, because both are back at rest once
    // Click returns. The locals captured by reference outlive that click.
    harness_->set_on_message([&](const ShownMessage&) {
      status_at_summary = harness_->Find<QLabel>("lblCurFile")->text();
      bar_at_summary = harness_->Find<QProgressBar>("pbr1")->value();
    });
    harness_->Click("cmdGO");

    QCOMPARE(ReadFileText(output_), SampleLines(1, 5));
    QCOMPARE(harness_->messages().size(), 1);
    QCOMPARE(harness_->messages().front().text, QString("5 Records Have Been Written from 1 File"));
    QCOMPARE(harness_->messages().front().icon, QMessageBox::Information);
    QCOMPARE(status_at_summary, "Processing File  " + QtPath(input));
    QCOMPARE(bar_at_summary, 100);
    QCOMPARE(harness_->Find<QProgressBar>("pbr1")->value(), 0);
    QCOMPARE(harness_->Find<QLabel>("lblCurFile")->text(), QString());
    // Both flags must be down after the summary is answered, or the window would go on refusing
    // clicks as it does mid-run.
    QVERIFY(!harness_->window().program().extraction_running());
    QVERIFY(!harness_->window().program().run_in_progress());
  }

  // Of A, B and C, the selected A and C are extracted, in the order of the list.
  void SelectedFilesRunInListOrder() {
    // Files are created as C, A, B and selected as C, A, so neither order can produce the expected
    // A, C by accident. The call numbers tell the files apart: 10 to 12 from A, 20 and 21 from C,
    // and 30 would betray B. That makes 3 + 2 = 5 records.
    dir_->Write("C", SampleCalls(20, 2));
    dir_->Write("A", SampleCalls(10, 3));
    dir_->Write("B", SampleCalls(30, 1));
    harness_->ShowFolder(QtPath(dir_->root().string()));
    harness_->SelectFiles({"C", "A"});
    harness_->Click("cmdGO");
    QCOMPARE(ReadFileText(output_), SampleLines(10, 3) + SampleLines(20, 2));
    QCOMPARE(harness_->messages().back().text, QString("5 Records Have Been Written from 2 Files"));
  }

  // Each box selects its own slot: the serial number box adds the line number in front.
  void BoxesSelectTheirSlots() {
    dir_->Write("IA.ICAMA", SampleCalls(1, 2));
    harness_->ShowFolder(QtPath(dir_->root().string()));
    harness_->SelectFiles({"IA.ICAMA"});
    harness_->Find<QCheckBox>("chkOpt_0")->setChecked(true);
    // A cleared box removes its field together with the comma after it, rather than leaving an
    // empty field. A line with the starting boxes has 8 commas; two boxes off and the serial
    // number on give 8 - 2 + 1 = 7, as in the lines expected below.
    harness_->Find<QCheckBox>("chkOpt_11")->setChecked(false);
    harness_->Find<QCheckBox>("chkOpt_8")->setChecked(false);
    harness_->Click("cmdGO");
    QCOMPARE(ReadFileText(output_), std::string("1,2008-09-30,14:00:01,123,1001,1,,\r\n"
                                                "2,2008-09-30,14:00:02,123,1002,2,,\r\n"));
  }

  void InputFolderEndsWithOneSeparator_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("input_folder");
    QTest::newRow("folder") << "/data"
                            << "/data/";
    // The root already ends in a separator, so appending one blindly would give "//".
    QTest::newRow("root") << "/"
                          << "/";
    QTest::newRow("nested") << "/data/2008/sep"
                            << "/data/2008/sep/";
  }

  void InputFolderEndsWithOneSeparator() {
    QFETCH(QString, folder);
    QFETCH(QString, input_folder);
    QCOMPARE(InputFolder(folder), input_folder);
    const std::vector<std::string> paths =
        InputFilePaths(InputFolder(folder), {QByteArray("A"), QByteArray("C")});
    // A failed QCOMPARE leaves the function, so the indexing below is reached only with two paths.
    QCOMPARE(paths.size(), size_t{2});
    QCOMPARE(QtPath(paths[0]), input_folder + "A");
    QCOMPARE(QtPath(paths[1]), input_folder + "C");
  }

 private:
  // Declared before harness_ and so destroyed after it, the same order that cleanup keeps.
  std::unique_ptr<TempDir> dir_;
  std::unique_ptr<WindowHarness> harness_;
  std::string output_;
};

}  // namespace kavu::window::test

QTEST_MAIN(kavu::window::test::ExtractTest)
#include "extract_test.moc"
