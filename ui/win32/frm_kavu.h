// FrmKavu: the native main window `frmKavu`. It builds its controls from the form table,
// supplies the interaction services on them, and handles the window's messages by calling the
// core: Extract, Cancel, Analyse, the drive and folder lists, Browse, the update link, files
// dropped onto the file list or the Analyser's name field, a change of DPI, and closing the
// window, which ends the program. Texts are UTF-8 inside and wide at the system's calls.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>

#include "program/program.h"
#include "ui/win32/desktop.h"
#include "ui/win32/drive_list.h"
#include "ui/win32/file_list.h"
#include "ui/win32/folder_list.h"
#include "ui/win32/form_controls.h"
#include "ui/win32/owned_window.h"
#include "ui/win32/status_line.h"
#include "ui/win32/traffic_page.h"
#include "ui/win32/window_services.h"

namespace kavu::win32 {

class FrmKavu {
 public:
  explicit FrmKavu(Desktop desktop = Desktop::Real());
  ~FrmKavu();
  FrmKavu(const FrmKavu&) = delete;
  FrmKavu& operator=(const FrmKavu&) = delete;

  HWND hwnd() const { return hwnd_; }
  // The control named as in the form table (`cmdGO`, `chkOpt_3`, `cmdDraw`, ...); null when
  // none.
  HWND Find(std::string_view name) const;
  TrafficPage& traffic() { return *traffic_; }
  Program& program() { return *program_; }
  const StatusLine& status() const { return status_; }
  const FolderList& folders() const { return folders_; }
  const FileList& files() const { return files_; }
  int dpi() const { return dpi_; }

  // Shows the window, centred on its screen and within it.
  void Show(int how = SW_SHOWNORMAL);
  // Runs one message through the window's keys, its dialog navigation and its procedure.
  void Dispatch(MSG& message);
  // Runs every pending message of the thread (the interaction services' event pump).
  void PumpMessages();

 private:
  template <typename Owner>
  friend LRESULT CALLBACK OwnedWindowProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
  bool HandleKey(const MSG& message);

  void Build();
  void Load();
  void SizeForDpi(int dpi);
  void KeepOnScreen(RECT window_box);
  void ShowPage(int index);
  void RefreshLists();
  void ShowFolder(const std::string& folder);

  void OnCommand(int id, int code, HWND control);
  void RunCommand(int id, int code, HWND control);
  void OnNotify(const NMHDR& header);
  void OnDriveChanged();
  void OnFolderActivated();
  void OnExtractClicked();
  void OnCancelClicked();
  void OnAnalyseClicked();
  void OnBrowseClicked();
  void OnUpdateClicked();
  void OnFilesDropped(HWND target, HDROP drop);
  void OnDpiChanged(int dpi, const RECT& suggested);

  PrintOptionStates OptionStates() const;
  void Click(HWND button);

  Desktop desktop_;
  HWND hwnd_ = nullptr;
  HWND option_tips_ = nullptr;  // the print options' tooltips
  HWND status_tip_ = nullptr;   // lblCurFile's
  int dpi_ = USER_DEFAULT_SCREEN_DPI;
  FormControls controls_;
  DriveList drives_;
  FolderList folders_;
  FileList files_;
  StatusLine status_;
  std::unique_ptr<TrafficPage> traffic_;
  std::unique_ptr<WindowServices> services_;
  std::unique_ptr<Program> program_;
  std::string dialog_name_;  // the Browse dialog's file name: the last one confirmed
};

}  // namespace kavu::win32
