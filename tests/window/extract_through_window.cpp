// window_extract_driver FILE|FOLDER OUTPUT: one extraction of FILE, or of every file the
// window lists in FOLDER, into OUTPUT through the real main window on the offscreen platform,
// every message answered as the user would (OK, Yes).
// window_extract_driver --analyse FILE OUTPUT: one analysis of FILE on the Analyser tab; the
// ten report cells go into OUTPUT as kavu-cli analyse prints them.
// Prints the messages to standard error and the seconds from the click to its return. Used by
// window_vs_cli.sh to compare the window with kavu-cli; it is not a test.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <chrono>
#include <cstdio>

#include "analyse/report_cells.h"
#include "tests/window/window_harness.h"

using namespace kavu::window;

namespace {

void SelectInput(test::WindowHarness& harness, const QFileInfo& input) {
  if (input.isDir()) {
    harness.ShowFolder(input.absoluteFilePath());
    harness.Find<FileList>("File1")->selectAll();
  } else {
    harness.ShowFolder(input.absolutePath());
    harness.SelectFiles({input.fileName()});
  }
}

// The report as kavu-cli analyse prints it: "Caption: value", the value without its three
// leading blanks.
bool WriteReport(test::WindowHarness& harness, const QString& path) {
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly)) return false;
  for (int cell = 0; cell < kavu::kReportCellCount; ++cell) {
    const QString text = harness.Find<QLabel>(QString("lblRpt_%1").arg(cell))->text();
    out.write(QByteArray::fromStdString(kavu::CellCaption(cell)) + ": " +
              text.mid(3).toLocal8Bit() + "\n");
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const bool analyse = argc == 4 && QByteArray(argv[1]) == "--analyse";
  if (argc != 3 && !analyse) {
    std::fprintf(stderr, "usage: window_extract_driver [--analyse] FILE|FOLDER OUTPUT\n");
    return 2;
  }
  const QString input = QString::fromLocal8Bit(argv[argc - 2]);
  const QString output = QString::fromLocal8Bit(argv[argc - 1]);
  test::WindowHarness harness;
  if (analyse) {
    harness.Find<QLineEdit>("txtAfile")->setText(input);
  } else {
    SelectInput(harness, QFileInfo(input));
    harness.Find<QLineEdit>("txtOF")->setText(output);
  }

  const auto start = std::chrono::steady_clock::now();
  harness.Click(analyse ? "Command2" : "cmdGO");
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

  for (const test::ShownMessage& shown : harness.messages())
    std::fprintf(stderr, "%s: %s\n", qPrintable(shown.title), qPrintable(shown.text));
  if (analyse && !WriteReport(harness, output)) return 1;
  std::printf("%.3f\n", elapsed.count());
  return 0;
}
