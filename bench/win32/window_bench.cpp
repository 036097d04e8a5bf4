// win32_window_bench: the native window's figures for bench/wine-window (not a test).
//
//   win32_window_bench extract FOLDER OUTPUT
//     One extraction through the main window, built as kavu.exe builds it (the real desktop,
//     its message pump and message boxes): every file of FOLDER selected in File1, OUTPUT as
//     txtOF, a click on Extract. Prints the seconds from the click to the summary's message
//     box (answered with OK at once); the messages go to standard error.
//   win32_window_bench start KAVU_EXE
//     Starts kavu.exe and prints the seconds until its window is shown and painted: its
//     thread waits for input, and no part of the window or its controls waits for a repaint.
//     Then closes it.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "files/utf8_path.h"
#include "ui/win32/desktop.h"
#include "ui/win32/frm_kavu.h"
#include "ui/win32/window_text.h"

namespace {

using Clock = std::chrono::steady_clock;

// The message box of the summary: when it showed, and its text.
Clock::time_point g_box_shown;
std::string g_box_text;
HHOOK g_hook = nullptr;

std::string ClassName(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return kavu::Utf8FromWide(name);
}

// The first message box activated is timed, its text kept and OK pressed on it.
LRESULT CALLBACK WatchBoxes(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_ACTIVATE) {
    const auto box = reinterpret_cast<HWND>(wparam);
    if (ClassName(box) == "#32770" && g_box_text.empty()) {
      g_box_shown = Clock::now();
      for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (ClassName(child) == "Static" && !kavu::win32::WindowText(child).empty())
          g_box_text += kavu::win32::WindowText(child);
      g_box_text = kavu::win32::WindowText(box) + ": " + g_box_text;
      PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
  }
  return CallNextHookEx(g_hook, code, wparam, lparam);
}

int Extract(const std::string& folder, const std::string& output) {
  kavu::win32::Desktop desktop = kavu::win32::Desktop::Real();
  desktop.start_folder = [folder] { return folder; };
  desktop.end_process = [] {};
  kavu::win32::FrmKavu window(desktop);
  window.Show(SW_SHOWNORMAL);
  window.PumpMessages();
  SendMessageW(window.Find("File1"), LB_SETSEL, TRUE, -1);
  kavu::win32::SetWindowTextUtf8(window.Find("txtOF"), output);
  g_hook = SetWindowsHookExW(WH_CBT, WatchBoxes, nullptr, GetCurrentThreadId());
  const Clock::time_point click = Clock::now();
  SendMessageW(window.Find("cmdGO"), BM_CLICK, 0, 0);
  UnhookWindowsHookEx(g_hook);
  std::fprintf(stderr, "%s\n", g_box_text.c_str());
  if (g_box_text.empty()) return 1;
  std::printf("%.3f\n", std::chrono::duration<double>(g_box_shown - click).count());
  return 0;
}

struct Search {
  DWORD process;
  HWND found;
};

BOOL CALLBACK FindMainWindow(HWND window, LPARAM search_address) {
  auto* search = reinterpret_cast<Search*>(search_address);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != search->process || !IsWindowVisible(window) || GetWindow(window, GW_OWNER))
    return TRUE;
  search->found = window;
  return FALSE;
}

BOOL CALLBACK FindUnpainted(HWND window, LPARAM unpainted) {
  if (IsWindowVisible(window) && GetUpdateRect(window, nullptr, FALSE)) {
    *reinterpret_cast<bool*>(unpainted) = true;
    return FALSE;
  }
  return TRUE;
}

bool Painted(HWND window) {
  bool unpainted = GetUpdateRect(window, nullptr, FALSE) != FALSE;
  if (!unpainted) EnumChildWindows(window, FindUnpainted, reinterpret_cast<LPARAM>(&unpainted));
  return !unpainted;
}

int Start(const std::string& program) {
  std::wstring command = L"\"" + kavu::WideFromUtf8(program) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const Clock::time_point start = Clock::now();
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    std::fprintf(stderr, "cannot start %s\n", program.c_str());
    return 1;
  }
  WaitForInputIdle(process.hProcess, 10000);
  Search search{process.dwProcessId, nullptr};
  const Clock::time_point give_up = start + std::chrono::seconds(10);
  while (Clock::now() < give_up) {
    search.found = nullptr;
    EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found && Painted(search.found)) break;
    Sleep(1);
  }
  const Clock::time_point painted = Clock::now();
  int status = 0;
  if (search.found) {
    std::printf("%.3f\n", std::chrono::duration<double>(painted - start).count());
    PostMessageW(search.found, WM_CLOSE, 0, 0);
  } else {
    std::fprintf(stderr, "no window of %s was shown\n", program.c_str());
    status = 1;
  }
  if (WaitForSingleObject(process.hProcess, 5000) != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return status;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::string mode = argc > 1 ? kavu::Utf8FromWide(argv[1]) : "";
  if (mode == "extract" && argc == 4)
    return Extract(kavu::Utf8FromWide(argv[2]), kavu::Utf8FromWide(argv[3]));
  if (mode == "start" && argc == 3) return Start(kavu::Utf8FromWide(argv[2]));
  std::fprintf(stderr, "usage: win32_window_bench extract FOLDER OUTPUT | start KAVU_EXE\n");
  return 2;
}
