// Runs kavu-cli.exe as a user would, in a process of its own with standard input an empty
// file, so that a question is answered by --on-invalid, and standard output discarded; its
// exit status and standard error are returned. Arguments are
// UTF-8 and reach the program as wide text.
#pragma once

#include <string>
#include <vector>

namespace kavu::win32::test {

struct CliRun {
  int status = -1;
  std::string err;
};

CliRun RunCli(const std::vector<std::string>& args, const std::string& work_folder);

}  // namespace kavu::win32::test
