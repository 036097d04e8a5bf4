/*
 * Plays the user on a main window living in the test's own thread. Actions send or post messages
 * to named controls, while the scripted desktop's callbacks take answers from queues and append to
 * the driver's records. A thread timer looks for message boxes; a box's own message loop
 * dispatches its ticks too, so a box is answered while the call that opened it still waits. The
 * timer finds its driver through one global pointer, so only one driver may exist at a time.
 */
#include "tests/win32/window_driver.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>

#include "files/utf8_path.h"
#include "ui/win32/window_text.h"

namespace kavu::win32::test {

namespace {

constexpr UINT kBoxLookInterval = 10;  // ms between looks for a message box on the screen
WindowDriver* g_driver = nullptr;      // the timer's callback has no context of its own

std::string IconName(HICON icon) {
  if (icon == nullptr) return "";
  const std::pair<LPCWSTR, const char*> known[] = {
      {IDI_INFORMATION, "information"}, {IDI_HAND, "critical"}, {IDI_QUESTION, "question"}};
  // System icons loaded with a null instance are shared: loading one again gives the same handle,
  // so comparing handles is enough and none has to be destroyed.
  for (const auto& [id, name] : known)
    if (LoadIconW(nullptr, id) == icon) return name;
  return "other";
}

}  // namespace

std::string ClassName(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return Utf8FromWide(name);
}

ShownBox ReadBox(HWND box) {
  ShownBox shown;
  shown.title = WindowText(box);
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    const std::string type = ClassName(child);
    if (type == "Button") {
      shown.buttons.push_back(GetDlgCtrlID(child));
    } else if (type == "Static") {
      const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
      // The type is a number in the low bits, not a set of flags: SS_ICON is 3, the bits of
      // SS_CENTER (1) and SS_RIGHT (2) together, so the masked value is compared whole.
      if ((style & SS_TYPEMASK) == SS_ICON)
        shown.icon = IconName(reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0)));
      else if (shown.text.empty())
        shown.text = WindowText(child);
    }
  }
  return shown;
}

namespace {

struct BoxSearch {
  HWND owner;
  HWND found;
};

// Returning FALSE ends the enumeration at the first match. EnumWindows then returns FALSE as well,
// so the caller goes by found, which stays null without a match.
BOOL CALLBACK FindBox(HWND window, LPARAM search_address) {
  auto* search = reinterpret_cast<BoxSearch*>(search_address);
  if (IsWindowVisible(window) && ClassName(window) == "#32770" &&
      GetWindow(window, GW_OWNER) == search->owner) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

HWND ShownMessageBox(HWND owner) {
  BoxSearch search{owner, nullptr};
  EnumWindows(FindBox, reinterpret_cast<LPARAM>(&search));
  return search.found;
}


WindowDriver::WindowDriver(const std::string& start_folder, std::vector<Volume> volumes) {
  window_ = std::make_unique<FrmKavu>(ScriptedDesktop(start_folder, std::move(volumes)));
  window_->Show(SW_SHOWNORMAL);
  g_driver = this;
  // With no window given, the system picks the timer's id, which KillTimer needs later. g_driver
  // is set first so that the first tick finds its driver.
  timer_ = SetTimer(nullptr, 0, kBoxLookInterval, AnswerBoxes);
  window_->PumpMessages();
}

// A tick already queued can outlive KillTimer, so g_driver is cleared to make AnswerBoxes return
// early. The window is destroyed here because its desktop callbacks use the other members;
// declared first, it would otherwise go after them.
WindowDriver::~WindowDriver() {
  KillTimer(nullptr, timer_);
  g_driver = nullptr;
  window_.reset();
}

Desktop WindowDriver::ScriptedDesktop(const std::string& start_folder, std::vector<Volume> volumes) {
  Desktop desktop;
  desktop.volumes = [volumes] { return volumes; };
  desktop.start_folder = [start_folder] { return start_folder; };
  desktop.open_file = [this](HWND, const std::string& last_name) {
    dialog_start_names_.push_back(last_name);
    std::optional<std::string> chosen;
    if (!chosen_files_.empty()) {
      chosen = chosen_files_.front();
      chosen_files_.pop_front();
    }
    return chosen;
  };
  desktop.open_url = [this](HWND, const std::string& address) { opened_urls_.push_back(address); };
  desktop.end_process = [this] { ++program_ends_; };
  // Every record's pump runs the messages, so that a click lands after the record it follows.
  desktop.pump_interval = std::chrono::milliseconds(0);
  desktop.calls_per_clock_read = 1;
  desktop.before_pump = [this] {
    // Counted before the comparison: with pumps_ at 5, ClickAtPump(name, 2) stores 7, and the
    // click is posted just before the second pump from then. Entries stay in the list but match
    // once, as the count only grows.
    ++pumps_;
    for (const auto& [pump, name] : clicks_at_pump_)
      if (pump == pumps_) PostClick(name);
  };
  return desktop;
}

void CALLBACK WindowDriver::AnswerBoxes(HWND, UINT, UINT_PTR, DWORD) {
  if (g_driver == nullptr) return;
  if (HWND box = ShownMessageBox(g_driver->window_->hwnd())) g_driver->AnswerBox(box);
}

void WindowDriver::AnswerBox(HWND box) {
  if (box == answered_) return;  // its answer is on its way
  // Marked before the hook runs, so a tick dispatched while the hook pumps messages returns above
  // instead of recording the box twice.
  answered_ = box;
  const ShownBox shown = ReadBox(box);
  boxes_.push_back(shown);
  if (on_box_) on_box_(shown);
  int button = IDOK;
  if (!buttons_.empty()) {
    button = buttons_.front();
    buttons_.pop_front();
  } else if (std::find(shown.buttons.begin(), shown.buttons.end(), IDYES) != shown.buttons.end()) {
    button = IDYES;
  }
  // Posted, so that the timer's callback returns before the box handles the press.
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
}

HWND WindowDriver::Find(const std::string& name) const {
  HWND control = window_->Find(name);
  EXPECT_NE(control, nullptr) << "no control " << name;
  return control;
}

void WindowDriver::Click(const std::string& name) {
  SendMessageW(Find(name), BM_CLICK, 0, 0);
  window_->PumpMessages();
}

void WindowDriver::PostClick(const std::string& name) { PostMessageW(Find(name), BM_CLICK, 0, 0); }

void WindowDriver::ClickAtPump(const std::string& name, int pump) {
  clicks_at_pump_.emplace_back(pumps_ + pump, name);
}

void WindowDriver::SetText(const std::string& name, const std::string& text) {
  SetWindowTextUtf8(Find(name), text);
}

std::string WindowDriver::Text(const std::string& name) const { return WindowText(Find(name)); }

void WindowDriver::SetOption(int slot, bool checked) {
  HWND box = Find("chkOpt_" + std::to_string(slot));
  // A click makes the button notify its parent with BN_CLICKED; BM_SETCHECK would change the mark
  // silently.
  if ((SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED) != checked)
    SendMessageW(box, BM_CLICK, 0, 0);
}

void WindowDriver::SelectFiles(const std::vector<std::string>& names) {
  HWND list = Find("File1");
  SendMessageW(list, LB_SETSEL, FALSE, -1);
  for (const std::string& name : names) {
    const LRESULT index = SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(WideFromUtf8(name).c_str()));
    EXPECT_NE(index, LB_ERR) << "no file " << name;
    SendMessageW(list, LB_SETSEL, TRUE, index);
  }
}

void WindowDriver::SelectAllFiles() { SendMessageW(Find("File1"), LB_SETSEL, TRUE, -1); }

void WindowDriver::ChooseDrive(int index) {
  HWND drives = Find("Drive1");
  SendMessageW(drives, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE that a user's choice causes is
  // sent by hand.
  SendMessageW(GetParent(drives), WM_COMMAND,
               MAKEWPARAM(GetDlgCtrlID(drives), CBN_SELCHANGE), reinterpret_cast<LPARAM>(drives));
  window_->PumpMessages();
}

void WindowDriver::OpenFolderEntry(int index) {
  HWND folders = Find("Dir1");
  SendMessageW(folders, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessageW(GetParent(folders), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(folders), LBN_DBLCLK),
               reinterpret_cast<LPARAM>(folders));
  window_->PumpMessages();
}

// The drop a file manager makes: a DROPFILES block with the wide paths, each ended by a
// zero, the list by another.
void WindowDriver::DropFiles(const std::string& name, const std::vector<std::string>& paths) {
  std::wstring names;
  for (const std::string& path : paths) names += WideFromUtf8(path) + L'\0';
  names += L'\0';
  // For the paths "a" and "bc" names holds a, 0, b, c, 0, 0: six wide characters, 12 bytes after
  // the 20 of the header.
  const size_t bytes = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GHND, bytes);
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(),
              names.size() * sizeof(wchar_t));
  GlobalUnlock(memory);
  // The block is not freed here: the receiver of WM_DROPFILES releases it with DragFinish.
  SendMessageW(Find(name), WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
  window_->PumpMessages();
}

HWND WindowDriver::PressKey(HWND focus, WPARAM key) {
  SetForegroundWindow(window_->hwnd());
  SetActiveWindow(window_->hwnd());
  SetFocus(focus);
  MSG message{};
  message.hwnd = focus;
  message.message = WM_KEYDOWN;
  message.wParam = key;
  message.lParam = 1;
  window_->Dispatch(message);
  window_->PumpMessages();
  return GetFocus();
}

void WindowDriver::SelectTab(int index) {
  // TCM_SETCURFOCUS makes the tab control send its selection-change notifications, which
  // TCM_SETCURSEL does not.
  SendMessageW(Find("SSTab1"), TCM_SETCURFOCUS, static_cast<WPARAM>(index), 0);
  window_->PumpMessages();
}

void WindowDriver::QueueButtons(std::initializer_list<int> buttons) {
  buttons_.insert(buttons_.end(), buttons.begin(), buttons.end());
}

void WindowDriver::QueueChosenFiles(std::initializer_list<std::optional<std::string>> names) {
  chosen_files_.insert(chosen_files_.end(), names.begin(), names.end());
}

}  // namespace kavu::win32::test
