// win32_window_screenshots SAMPLES_FOLDER GAP_FILE SIGNAL_FOLDER: the native main window in
// the states that docs/windows-*.png show, one tab after another, for
// scripts/windows-screenshots (not a test): the CDR Extractor tab with the sample file
// selected, the Analyser tab with that file analysed, the About tab, and the Traffic tab with
// the chart of GAP_FILE. Once a tab is painted it prints "NAME LEFT TOP WIDTH HEIGHT" (the
// box of the window's client area on the screen: with no window manager on the display, no
// frame is drawn around it) and lets the window's messages run until SIGNAL_FOLDER holds
// NAME.done, the picture taken.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <string>

#include "files/utf8_path.h"
#include "ui/win32/desktop.h"
#include "ui/win32/frm_kavu.h"
#include "ui/win32/window_text.h"

namespace {

using kavu::win32::FrmKavu;

// The window's messages for a while, so that every control has painted.
void Settle(FrmKavu& window) {
  for (int round = 0; round < 20; ++round) {
    window.PumpMessages();
    Sleep(25);
  }
  RedrawWindow(window.hwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void ShowTab(FrmKavu& window, int index, const std::string& name, const std::string& signals) {
  SendMessageW(window.Find("SSTab1"), TCM_SETCURFOCUS, static_cast<WPARAM>(index), 0);
  Settle(window);
  RECT box{};
  GetClientRect(window.hwnd(), &box);
  MapWindowPoints(window.hwnd(), HWND_DESKTOP, reinterpret_cast<POINT*>(&box), 2);
  std::printf("%s %ld %ld %ld %ld\n", name.c_str(), box.left, box.top, box.right - box.left,
              box.bottom - box.top);
  std::fflush(stdout);
  const std::wstring done = kavu::WideFromUtf8(signals + "\\" + name + ".done");
  while (GetFileAttributesW(done.c_str()) == INVALID_FILE_ATTRIBUTES) {
    window.PumpMessages();
    Sleep(20);
  }
}

void Click(FrmKavu& window, const char* name) {
  SendMessageW(window.Find(name), BM_CLICK, 0, 0);
  window.PumpMessages();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: win32_window_screenshots SAMPLES_FOLDER GAP_FILE SIGNAL_FOLDER\n");
    return 2;
  }
  const std::string samples = kavu::Utf8FromWide(argv[1]);
  const std::string gap_file = kavu::Utf8FromWide(argv[2]);
  const std::string signals = kavu::Utf8FromWide(argv[3]);
  kavu::win32::Desktop desktop = kavu::win32::Desktop::Real();
  desktop.start_folder = [samples] { return samples; };
  desktop.end_process = [] {};
  FrmKavu window(desktop);
  window.Show(SW_SHOWNORMAL);
  window.PumpMessages();

  HWND files = window.Find("File1");
  const LRESULT sample = SendMessageW(files, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                      reinterpret_cast<LPARAM>(L"IA.ICAMA"));
  SendMessageW(files, LB_SETSEL, TRUE, sample);
  ShowTab(window, 0, "extractor", signals);

  kavu::win32::SetWindowTextUtf8(window.Find("txtAfile"), samples + "\\IA.ICAMA");
  Click(window, "Command2");
  ShowTab(window, 1, "analyser", signals);
  ShowTab(window, 2, "about", signals);

  kavu::win32::SetWindowTextUtf8(window.Find("txtAfile"), gap_file);
  SendMessageW(window.Find("SSTab1"), TCM_SETCURFOCUS, 3, 0);
  Click(window, "cmdDraw");
  ShowTab(window, 3, "traffic", signals);
  return 0;
}
