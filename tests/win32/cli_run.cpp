/*
 * Builds one quoted command line, starts the program with its standard handles turned to files in
 * the work folder, waits for it up to a deadline and reads the error file back. The exit status
 * stays -1 when the program cannot be started or overruns the deadline, so a test can tell both
 * from an ordinary exit.
 */
#include "tests/win32/cli_run.h"

#include <windows.h>

#include <fstream>
#include <sstream>

#include "files/utf8_path.h"

namespace kavu::win32::test {

namespace {

// One argument quoted for the command line: backslashes before a quote doubled.
std::wstring Quoted(const std::wstring& argument) {
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are held back until the next character shows their meaning. Before a quote, n of
    // them become 2n + 1, the last escaping the quote: one backslash and a quote become three and
    // a quote.
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  // The closing quote follows, so a folder ending in one backslash must end in two, or that quote
  // would be read as part of the argument.
  quoted.append(backslashes * 2, L'\\');
  return quoted + L'"';
}

// Generous: a loaded machine may start a program under Wine slowly.
constexpr DWORD kCliDeadline = 300000;

}  // namespace

CliRun RunCli(const std::vector<std::string>& args, const std::string& work_folder) {
  std::wstring command = Quoted(WideFromUtf8(KAVU_CLI_PATH));
  for (const std::string& arg : args) command += L' ' + Quoted(WideFromUtf8(arg));
  const std::wstring err_path = WideFromUtf8(work_folder + "\\cli-stderr.txt");
  // TRUE makes the handles inheritable; the child could not use them otherwise.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE err = CreateFileW(err_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  // Standard input is an empty file, which no check takes for a terminal.
  const std::wstring in_path = WideFromUtf8(work_folder + "\\cli-stdin.txt");
  HANDLE none = CreateFileW(in_path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                            &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = none;
  startup.hStdOutput = none;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  CliRun run;
  if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                     nullptr, &startup, &process)) {
    if (WaitForSingleObject(process.hProcess, kCliDeadline) == WAIT_OBJECT_0) {
      DWORD code = 0;
      GetExitCodeProcess(process.hProcess, &code);
      run.status = static_cast<int>(code);
    } else {
      TerminateProcess(process.hProcess, 99);
    }
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  CloseHandle(none);
  CloseHandle(err);
  std::ifstream in(PathFromUtf8(work_folder + "\\cli-stderr.txt"), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  run.err = text.str();
  return run;
}

}  // namespace kavu::win32::test
