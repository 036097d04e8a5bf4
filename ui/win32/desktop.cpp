#include "ui/win32/desktop.h"

#include <commdlg.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>

#include "files/utf8_path.h"
#include "ui/form/frm_kavu_form.h"

namespace kavu::win32 {

namespace {

// The drives are listed, not probed: whether a drive can be read is asked when it is chosen
// (DriveList::CurrentIsAccessible), so that the window does not wait at start on every empty
// or slow drive. The system is told not to ask the user to insert a medium (SetErrorMode at
// start).
std::vector<Volume> MachineDrives() {
  std::vector<Volume> volumes;
  const DWORD mask = GetLogicalDrives();
  for (int letter = 0; letter < 26; ++letter) {
    if ((mask & (1u << letter)) == 0) continue;
    const std::wstring root = {static_cast<wchar_t>(L'A' + letter), L':', L'\\'};
    volumes.push_back({Utf8FromWide(root)});
  }
  return volumes;
}

std::string WorkingFolder() {
  std::wstring folder(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
    if (length == 0) return "C:\\";
    if (length < folder.size()) {
      folder.resize(length);
      return Utf8FromWide(folder);
    }
    folder.resize(length);
  }
}

// The dialog's buffer holds a long path; a name that does not fit starts it empty.
constexpr size_t kDialogNameRoom = 32768;

std::optional<std::string> OpenFileDialog(HWND owner, const std::string& last_name) {
  std::wstring name = WideFromUtf8(last_name);
  if (name.size() >= kDialogNameRoom) name.clear();
  name.resize(kDialogNameRoom, L'\0');
  const std::wstring filter = WideFromUtf8(std::string(form::kAllFilesFilterName)) + L'\0' +
                              WideFromUtf8(std::string(form::kAllFilesPattern)) + L'\0';
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter.c_str();
  dialog.lpstrFile = name.data();
  dialog.nMaxFile = static_cast<DWORD>(name.size());
  dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
  if (!GetOpenFileNameW(&dialog)) return std::nullopt;
  return Utf8FromWide(name.c_str());
}

void OpenInBrowser(HWND owner, const std::string& address) {
  ShellExecuteW(owner, L"open", WideFromUtf8(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// Every file was closed by the caller; the process ends here without unwinding the window
// that is on the stack, so no handler runs after the call.
[[noreturn]] void EndProcess() {
  std::fflush(nullptr);
  ExitProcess(0);
}

}  // namespace

Desktop Desktop::Real() {
  Desktop desktop;
  desktop.volumes = MachineDrives;
  desktop.start_folder = WorkingFolder;
  desktop.open_file = OpenFileDialog;
  desktop.open_url = OpenInBrowser;
  desktop.end_process = EndProcess;
  return desktop;
}

}  // namespace kavu::win32
