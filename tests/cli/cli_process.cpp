/*
 * Spawns the program at KAVU_CLI_PATH with its standard streams redirected, follows it with
 * waitpid, and turns the final wait status and the captured files into a CliResult. Finished,
 * Stop, Wait and the destructor share reaped_: once it is true, none of them waits for or signals
 * pid_ again, because the system may reuse that id. Wait calls Collect after the end, when the
 * files are complete.
 */
#include "tests/cli/cli_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace kavu::fixture {

namespace {

int next_run = 0;

}  // namespace

CliProcess::CliProcess(const TempDir& dir, const std::vector<std::string>& args,
                       const std::string& out_path) {
  // The counter gives runs that share one folder different capture files, so a later run does not
  // truncate an earlier one's.
  const std::string run = std::to_string(++next_run);
  out_captured_ = out_path.empty();
  out_path_ = out_captured_ ? dir.path("cli-stdout-" + run) : out_path;
  err_path_ = dir.path("cli-stderr-" + run);

  std::vector<std::string> argv_text{KAVU_CLI_PATH};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into the strings of argv_text, which must therefore be complete before this loop
  // and outlive the spawn.
  for (std::string& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  const int error = posix_spawn(&pid_, KAVU_CLI_PATH, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error("cannot start " KAVU_CLI_PATH);
}

// Lets a test leave early without a process staying behind; SIGKILL ends even a stopped one.
CliProcess::~CliProcess() {
  if (reaped_) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, &wait_status_, 0);
}

bool CliProcess::Finished() {
  if (!reaped_ && ::waitpid(pid_, &wait_status_, WNOHANG) == pid_) reaped_ = true;
  return reaped_;
}

bool CliProcess::Stop() {
  if (reaped_) return false;
  ::kill(pid_, SIGSTOP);
  for (;;) {
    const pid_t changed = ::waitpid(pid_, &wait_status_, WUNTRACED);
    if (changed == pid_ && WIFSTOPPED(wait_status_)) return true;
    // A status other than a stop is the program's end. An error other than EINTR also counts as
    // the end, or the loop would not finish.
    if (changed == pid_ || (changed < 0 && errno != EINTR)) {
      reaped_ = true;
      return false;
    }
  }
}

void CliProcess::Continue() { ::kill(pid_, SIGCONT); }

int64_t CliProcess::BytesRead() const {
  std::ifstream io("/proc/" + std::to_string(pid_) + "/io");
  std::string name;
  int64_t value = 0;
  while (io >> name >> value)
    if (name == "rchar:") return value;
  return -1;
}

CliResult CliProcess::Wait() {
  while (!reaped_) {
    const pid_t ended = ::waitpid(pid_, &wait_status_, 0);
    if (ended == pid_ || (ended < 0 && errno != EINTR)) reaped_ = true;
  }
  return Collect();
}

CliResult CliProcess::Collect() const {
  // WEXITSTATUS has a meaning only after a normal exit, hence the test first.
  const int status = WIFEXITED(wait_status_) ? WEXITSTATUS(wait_status_) : -1;
  return {status, out_captured_ ? ReadFileText(out_path_) : std::string(), ReadFileText(err_path_)};
}

CliResult RunCli(const TempDir& dir, const std::vector<std::string>& args) {
  return CliProcess(dir, args).Wait();
}

CliResult RunCliWritingTo(const TempDir& dir, const std::vector<std::string>& args,
                          const std::string& out_path) {
  return CliProcess(dir, args, out_path).Wait();
}

}  // namespace kavu::fixture
