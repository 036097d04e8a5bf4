// kavu: the desktop program. It takes no command line: it shows the main window, whose
// event loop drives everything until the window is closed.
#include <QApplication>

#include "ui/window/frm_kavu.h"

int main(int argc, char** argv) {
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
