// kavu.exe started as a program, in a folder of its own, and worked from another process as
// a user's tools would: its controls found by their identifiers, text set, the files
// selected, Extract clicked, the summary's message box found on the screen and answered, the
// window closed. Its output equals kavu-cli.exe's; closed during a run it ends at once,
// keeping every whole line written.
#include <windows.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "files/utf8_path.h"
#include "tests/win32/window_driver.h"
#include "tests/win32/window_fixture.h"
#include "tools/billing_generator.h"
#include "ui/form/frm_kavu_form.h"
#include "ui/win32/form_controls.h"
#include "ui/win32/window_text.h"

namespace kavu::win32::test {
namespace {

using Clock = std::chrono::steady_clock;
// Generous: a loaded machine may start a program under Wine slowly.
constexpr auto kDeadline = std::chrono::seconds(120);
constexpr DWORD kLook = 20;  // ms between looks for a window that is to appear

struct Search {
  DWORD process;
  HWND found;
};

BOOL CALLBACK FindMainWindow(HWND window, LPARAM address) {
  auto* search = reinterpret_cast<Search*>(address);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == search->process && ClassName(window) == "KavuMainWindow" && IsWindowVisible(window)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

struct ControlSearch {
  int id;
  HWND found;
};

BOOL CALLBACK FindControl(HWND window, LPARAM address) {
  auto* search = reinterpret_cast<ControlSearch*>(address);
  if (GetDlgCtrlID(window) == search->id) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// kavu.exe running in folder; ended when the object goes, if it has not ended itself.
class KavuExe {
 public:
  explicit KavuExe(const std::string& folder) {
    std::wstring command = L"\"" + WideFromUtf8(KAVU_EXE_PATH) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    EXPECT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               WideFromUtf8(folder).c_str(), &startup, &process_));
    window_ = WaitFor([this] {
      Search search{process_.dwProcessId, nullptr};
      EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&search));
      return search.found;
    });
  }
  ~KavuExe() {
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 99);
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
  }

  HWND window() const { return window_; }

  // The control named name, by the identifier the form's table gives it.
  HWND Control(std::string_view name) const {
    const auto form = form::FrmKavuForm();
    for (size_t i = 0; i < form.size(); ++i) {
      if (form[i].name != name) continue;
      ControlSearch search{kFirstControlId + static_cast<int>(i), nullptr};
      EnumChildWindows(window_, FindControl, reinterpret_cast<LPARAM>(&search));
      return search.found;
    }
    return nullptr;
  }

  // The message box the program shows next; null when none appears before the deadline.
  HWND WaitForBox() const {
    return WaitFor([this] { return ShownMessageBox(window_); });
  }

  // The program's exit code once it has ended; -1 when it does not end by the deadline.
  int WaitForEnd() const {
    if (WaitForSingleObject(process_.hProcess, 120000) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    return static_cast<int>(code);
  }

 private:
  template <typename Look>
  static HWND WaitFor(Look look) {
    const auto end = Clock::now() + kDeadline;
    while (Clock::now() < end) {
      if (HWND found = look()) return found;
      Sleep(kLook);
    }
    return nullptr;
  }

  PROCESS_INFORMATION process_{};
  HWND window_ = nullptr;
};

TEST(KavuExe, ExtractsAsKavuCliAndEndsWhenClosed) {
  InputFolder work;
  const std::string folder = work.MakeFolder("in");
  const std::string input = work.Write("in\\IA.ICAMA", Calls(1, 120));
  KavuExe program(folder);
  ASSERT_NE(program.window(), nullptr);
  EXPECT_EQ(WindowText(program.window()), "Kavu [2.2] - ORVAN");
  // The machine's drives: Wine's C: and Z: at least.
  EXPECT_GE(SendMessageW(program.Control("Drive1"), CB_GETCOUNT, 0, 0), 2);
  const std::string output = work.Path("window.txt");
  SetWindowTextW(program.Control("txtOF"), WideFromUtf8(output).c_str());
  SendMessageW(program.Control("File1"), LB_SETSEL, TRUE, -1);
  PostMessageW(program.Control("cmdGO"), BM_CLICK, 0, 0);
  HWND summary = program.WaitForBox();
  ASSERT_NE(summary, nullptr);
  const ShownBox shown = ReadBox(summary);
  EXPECT_EQ(shown.title, "Extraction Completed");
  EXPECT_EQ(shown.text, "120 Records Have Been Written from 1 File");
  EXPECT_EQ(shown.buttons, std::vector<int>{IDOK});
  PostMessageW(summary, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_EQ(ReadBytes(output), CliOutput(work, "1,2,3,4,5,6,7,8,11", {input}));
  PostMessageW(program.window(), WM_CLOSE, 0, 0);
  EXPECT_EQ(program.WaitForEnd(), 0);
}

// Closed during a run: the program ends at once; the lines written stay, whole.
TEST(KavuExe, ClosedDuringARunKeepsEveryWholeLine) {
  InputFolder work;
  const std::string folder = work.MakeFolder("in");
  const std::string input = work.Write(
      "in\\big.ICAMA", gen::GenerateBillingBytes({gen::GenerationRequest::Limit::kRecords, 300000, 5}));
  KavuExe program(folder);
  ASSERT_NE(program.window(), nullptr);
  const std::string output = work.Path("window.txt");
  SetWindowTextW(program.Control("txtOF"), WideFromUtf8(output).c_str());
  SendMessageW(program.Control("File1"), LB_SETSEL, TRUE, -1);
  PostMessageW(program.Control("cmdGO"), BM_CLICK, 0, 0);
  PostMessageW(program.window(), WM_CLOSE, 0, 0);
  EXPECT_EQ(program.WaitForEnd(), 0);
  const std::string written = ReadBytes(output);
  const std::string whole = CliOutput(work, "1,2,3,4,5,6,7,8,11", {input});
  EXPECT_EQ(whole.compare(0, written.size(), written), 0);
  if (!written.empty()) {
    EXPECT_EQ(written.substr(written.size() - 2), "\r\n");
  }
}

}  // namespace
}  // namespace kavu::win32::test
