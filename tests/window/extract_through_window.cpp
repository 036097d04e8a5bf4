// window_extract_driver FILE|FOLDER OUTPUT: one extraction of FILE, or of every file the
// window lists in FOLDER, into OUTPUT through the real main window on the offscreen platform, every
// message answered as the user would (OK, Yes). Prints the summary and the seconds from the click
// on Extract to its return. Used by window_vs_cli.sh to compare the window with kavu-cli; it is not
// a test.
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <chrono>
#include <cstdio>

#include "tests/window/window_harness.h"

using namespace kavu::window;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: window_extract_driver FILE|FOLDER OUTPUT\n");
    return 2;
  }
  const QFileInfo input(QString::fromLocal8Bit(argv[1]));
  test::WindowHarness harness;
  if (input.isDir()) {
    harness.ShowFolder(input.absoluteFilePath());
    harness.Find<FileList>("File1")->selectAll();
  } else {
    harness.ShowFolder(input.absolutePath());
    harness.SelectFiles({input.fileName()});
  }
  harness.Find<QLineEdit>("txtOF")->setText(QString::fromLocal8Bit(argv[2]));

  const auto start = std::chrono::steady_clock::now();
  harness.Click("cmdGO");
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

  for (const test::ShownMessage& shown : harness.messages())
    std::fprintf(stderr, "%s: %s\n", qPrintable(shown.title), qPrintable(shown.text));
  std::printf("%.3f\n", elapsed.count());
  return 0;
}
