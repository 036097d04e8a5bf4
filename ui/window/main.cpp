// kavu: the desktop program. It shows the main window, whose event loop drives everything
// until the window is closed; --help and --version answer without a window.
#include <QApplication>
#include <cstdio>

#include "ui/window/frm_kavu.h"
#include "ui/window/window_command_line.h"

int main(int argc, char** argv) {
  if (const std::optional<int> status = kavu::window::AnswerCommandLine(argc, argv, stdout, stderr))
    return *status;
  QApplication app(argc, argv);
  // The names the desktop knows the program by: the window groups with the installed desktop
  // entry org.kavu.Kavu.desktop and takes its icon.
  QApplication::setApplicationName("kavu");
  QApplication::setOrganizationName("The KAVU developers");
  QApplication::setDesktopFileName("org.kavu.Kavu");
  kavu::window::FrmKavu window;
  window.show();
  return app.exec();
}
