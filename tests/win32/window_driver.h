// WindowDriver: the real native main window on a scripted desktop, driven through its
// controls as a user would: clicks on buttons, text typed into fields, entries chosen in the
// lists, keys, files dropped from a file manager. Every message box the window shows is the
// system's own, found on the screen by its class and owner and answered by pressing one of its
// buttons (the next queued one; with none queued, Yes on a question and OK otherwise). The
// Browse dialog returns queued names, opened web addresses are recorded and ending the
// program is counted instead of ending the test.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/win32/frm_kavu.h"

namespace kavu::win32::test {

// A message box as the user saw it.
struct ShownBox {
  std::string title;
  std::string text;
  std::vector<int> buttons;  // IDOK, IDYES, IDNO, ... in the box's order
  // "information", "critical", "question" or "" for none found (the system's icons are
  // known in the box's own process only)
  std::string icon;
};

// The class name of a window ("Button", "#32770", ...).
std::string ClassName(HWND window);
// The visible message box that owner has on the screen, of any process; null when none.
HWND ShownMessageBox(HWND owner);
// The title, text, buttons and icon of a message box.
ShownBox ReadBox(HWND box);

class WindowDriver {
 public:
  // start_folder: the folder the window opens in (the working folder of kavu.exe).
  explicit WindowDriver(const std::string& start_folder,
                        std::vector<Volume> volumes = {{"C:\\", true}, {"Z:\\", true}});
  ~WindowDriver();
  WindowDriver(const WindowDriver&) = delete;
  WindowDriver& operator=(const WindowDriver&) = delete;

  FrmKavu& window() { return *window_; }
  // The control named name; fails the test when there is none.
  HWND Find(const std::string& name) const;

  // A left click on the button named name: now (returning when its handler has), or posted,
  // so that it arrives at the next message pump (during a run: after the current record).
  void Click(const std::string& name);
  void PostClick(const std::string& name);
  // The click lands at the pump after the run's record-th record (1 = the first).
  void ClickAtPump(const std::string& name, int pump);
  void SetText(const std::string& name, const std::string& text);
  std::string Text(const std::string& name) const;
  // Checks or clears the print option box of slot, with a click when it has to change.
  void SetOption(int slot, bool checked);
  // Selects exactly the entries of File1 named in names (as Ctrl+click does).
  void SelectFiles(const std::vector<std::string>& names);
  void SelectAllFiles();
  // Chooses entry index of Drive1 as the user does in its drop-down list.
  void ChooseDrive(int index);
  // Double-clicks entry index of Dir1.
  void OpenFolderEntry(int index);
  // Files dropped onto the control named name.
  void DropFiles(const std::string& name, const std::vector<std::string>& paths);
  // A key pressed while the control named focus has the focus; returns the focus after it.
  HWND PressKey(HWND focus, WPARAM key);
  void SelectTab(int index);

  // Buttons pressed on the next message boxes, in order.
  void QueueButtons(std::initializer_list<int> buttons);
  // Runs when a box is shown, before it is answered: the controls as the user sees them.
  void set_on_box(std::function<void(const ShownBox&)> hook) { on_box_ = std::move(hook); }
  const std::vector<ShownBox>& boxes() const { return boxes_; }

  // Names the Browse dialog returns at its next uses (nothing: the user cancels).
  void QueueChosenFiles(std::initializer_list<std::optional<std::string>> names);
  const std::vector<std::string>& dialog_start_names() const { return dialog_start_names_; }
  const std::vector<std::string>& opened_urls() const { return opened_urls_; }
  int program_ends() const { return program_ends_; }

 private:
  static void CALLBACK AnswerBoxes(HWND, UINT, UINT_PTR, DWORD);
  void AnswerBox(HWND box);
  Desktop ScriptedDesktop(const std::string& start_folder, std::vector<Volume> volumes);

  std::unique_ptr<FrmKavu> window_;
  UINT_PTR timer_ = 0;
  HWND answered_ = nullptr;
  std::deque<int> buttons_;
  std::function<void(const ShownBox&)> on_box_;
  std::vector<ShownBox> boxes_;
  std::deque<std::optional<std::string>> chosen_files_;
  std::vector<std::string> dialog_start_names_;
  std::vector<std::string> opened_urls_;
  int program_ends_ = 0;
  int pumps_ = 0;
  std::vector<std::pair<int, std::string>> clicks_at_pump_;
};

}  // namespace kavu::win32::test
