// window_extract_bench FILE OUT [all]: the window's Extract on FILE, offscreen, with the
// window's default print options (or all twenty) and its default workers; prints the seconds
// from the click on Extract to the summary message, for bench/run to set beside kavu-cli.
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "outputs/print_options.h"
#include "tests/window/window_harness.h"

using namespace kavu;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 3 || argc > 4 || (argc == 4 && std::strcmp(argv[3], "all") != 0)) {
    std::fprintf(stderr, "usage: window_extract_bench FILE OUT [all]\n");
    return 2;
  }
  const QFileInfo input(QString::fromLocal8Bit(argv[1]));
  window::test::WindowHarness harness({{"/", true}});
  harness.ShowFolder(input.absolutePath());
  harness.SelectFiles({input.fileName()});
  harness.Find<QLineEdit>("txtOF")->setText(QString::fromLocal8Bit(argv[2]));
  if (argc == 4)
    for (int slot = 0; slot < kPrintOptionCount; ++slot)
      harness.Find<QCheckBox>(QString("chkOpt_%1").arg(slot))->setChecked(true);

  Clock::time_point summary{};
  harness.set_on_message([&](const window::test::ShownMessage& shown) {
    if (shown.text.contains(" Records Have Been Written from ")) summary = Clock::now();
  });
  const Clock::time_point click = Clock::now();
  harness.Click("cmdGO");
  if (summary == Clock::time_point{}) {
    std::fprintf(stderr, "window_extract_bench: no summary\n");
    return 1;
  }
  std::printf("%.6f\n", std::chrono::duration<double>(summary - click).count());
  return 0;
}
