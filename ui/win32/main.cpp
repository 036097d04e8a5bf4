// kavu.exe: the desktop program on Windows. It takes no command line: it shows the main
// window, whose messages drive everything until the window is closed.
#include <windows.h>

#include "ui/win32/frm_kavu.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
  // A drive without a medium is reported by the drive list, not by a system dialog.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  kavu::win32::FrmKavu window;
  window.Show(show);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) window.Dispatch(message);
  return 0;
}
