// win32_plain_window: the floor of kavu.exe's start for bench/wine-window (not a test). A
// program of the same kind (a GUI program with kavu.exe's manifest and resources, loading the
// same system libraries) that shows one empty window of the form's size and waits until it is
// closed: what the system spends to start a process and paint a window, which no program
// beats. win32_window_bench times its start as it times kavu.exe's.
#include <windows.h>
// windows.h first: the headers below build on it.
#include <commctrl.h>
#include <commdlg.h>
#include <objbase.h>
#include <shellapi.h>

namespace {

LRESULT CALLBACK PlainWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  // kavu.exe's libraries, loaded at start as kavu.exe loads them.
  INITCOMMONCONTROLSEX classes{sizeof classes, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&classes);
  CommDlgExtendedError();
  CoGetCurrentProcess();
  WNDCLASSW type{};
  type.lpfnWndProc = PlainWindowProc;
  type.hInstance = instance;
  type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  type.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  type.lpszClassName = L"KavuBenchPlainWindow";
  RegisterClassW(&type);
  HWND window = CreateWindowExW(0, type.lpszClassName, L"", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU,
                                CW_USEDEFAULT, CW_USEDEFAULT, 567, 391, nullptr, nullptr,
                                instance, nullptr);
  DragAcceptFiles(window, FALSE);
  ShowWindow(window, show);
  UpdateWindow(window);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}
