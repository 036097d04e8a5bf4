// Runs the kavu-cli program as a user would: its own process, standard input closed
// (/dev/null, so a question is answered by --on-invalid), standard output and standard error
// captured in files of a temporary folder.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/fixtures/billing_bytes.h"

namespace kavu::fixture {

struct CliResult {
  int status;  // exit status; -1 when ended by a signal
  std::string out;
  std::string err;
};

class CliProcess {
 public:
  // Starts kavu-cli with args; its output goes to files in dir, or its standard output to
  // out_path when one is given (such as /dev/full; the result's out is then empty).
  CliProcess(const TempDir& dir, const std::vector<std::string>& args,
             const std::string& out_path = {});
  ~CliProcess();
  CliProcess(const CliProcess&) = delete;
  CliProcess& operator=(const CliProcess&) = delete;

  pid_t pid() const { return pid_; }
  // True once the program has ended (it is then reaped).
  bool Finished();
  // Stops every thread of the program (SIGSTOP) and waits until they have stopped. Returns
  // false when the program had ended (it is then reaped).
  bool Stop();
  // Lets a stopped program go on (SIGCONT).
  void Continue();
  // Bytes the program's reads have returned so far, of any file (rchar of /proc/PID/io); -1
  // once it has ended.
  int64_t BytesRead() const;
  // Waits for the end of the program.
  CliResult Wait();

 private:
  CliResult Collect() const;

  std::string out_path_;
  bool out_captured_ = true;
  std::string err_path_;
  pid_t pid_ = -1;
  int wait_status_ = 0;
  bool reaped_ = false;
};

// Runs kavu-cli with args to its end.
CliResult RunCli(const TempDir& dir, const std::vector<std::string>& args);

// Runs kavu-cli with args to its end, its standard output opened on out_path.
CliResult RunCliWritingTo(const TempDir& dir, const std::vector<std::string>& args,
                          const std::string& out_path);

}  // namespace kavu::fixture
