// kavu: the desktop program. It takes no command line: it shows the main window, whose
// event loop drives everything until the window is closed.
#include <QApplication>

#include "ui/window/frm_kavu.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  kavu::window::FrmKavu window;
  window.show();
  return app.exec();
}
