// Desktop: what the native window asks of the system around it: the machine's drives, the
// file-open dialog, the web browser, the folder it starts in and ending the process. Each is
// a replaceable function, so that tests drive the real window without a human;
// Desktop::Real() is what kavu.exe uses. Texts are UTF-8.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kavu::win32 {

// A drive as the drive list shows it: its root ("C:\"), and false in ready when the desktop
// knows already that it cannot be read. Whether its root can be listed is asked only when the
// drive is chosen.
struct Volume {
  std::string root;
  bool ready = true;
};

struct Desktop {
  // The machine's drives, in drive-letter order, listed without touching them.
  std::function<std::vector<Volume>()> volumes;
  // The folder the lists show at start.
  std::function<std::string()> start_folder;
  // A modal file-open dialog over owner, starting at last_name; the chosen name, or nothing
  // when the user cancels.
  std::function<std::optional<std::string>(HWND owner, const std::string& last_name)> open_file;
  // Has the shell open a web address ("open"), owner as the owner; the outcome is ignored.
  std::function<void(HWND owner, const std::string& address)> open_url;
  // Ends the process at once; every file is closed before it is called.
  std::function<void()> end_process;
  // The event pump runs the window's messages at most once per pump_interval, reading the
  // clock on every calls_per_clock_read-th call only (tests: every call).
  std::chrono::milliseconds pump_interval{15};
  unsigned calls_per_clock_read = 64;
  // Runs before each message pump of the interaction services (tests: a click that lands
  // after a chosen record); unset in the program.
  std::function<void()> before_pump;

  static Desktop Real();
};

}  // namespace kavu::win32
