// kavu-cli extract killed with SIGKILL, which it cannot catch: whatever the moment, the output
// file holds the beginning of the complete run's output, cut at a line end. The moments are
// chosen by the output's size, watched while the program runs, never by a guessed time.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "tests/cli/cli_process.h"
#include "tests/fixtures/billing_bytes.h"

namespace kavu {
namespace {

using namespace fixture;

constexpr int kKills = 50;
// A killed process can leave a write cut short where the kernel stopped copying it into the
// page cache: always at a multiple of the page size, never elsewhere.
constexpr size_t kPageSize = 4096;

std::string GenerateInput(const TempDir& dir) {
  const std::string input = dir.path("IA.ICAMA");
  const std::string command =
      std::string(KAVU_GEN_PATH) + " --bytes 64M --seed 13 -o '" + input + "'";
  if (std::system(command.c_str()) != 0) ADD_FAILURE() << "kavu-gen failed";
  return input;
}

// Waits until output holds at least bytes or the program has ended, then stops the program.
// True when it was stopped before its end: the kill that follows lands inside the run,
// however slowly this machine gives the test its turns.
// REQUIRES: output did not exist when the program started.
bool StopOnceTheOutputHolds(CliProcess& cli, const std::string& output, size_t bytes) {
  const auto size = [&output] {
    std::error_code ec;
    const uintmax_t written = std::filesystem::file_size(output, ec);
    return ec ? 0 : written;
  };
  while (size() < bytes) {
    if (cli.Finished()) return false;  // reaped: its process id is no longer ours to signal
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ::kill(cli.pid(), SIGSTOP);
  siginfo_t info{};
  // Looks without reaping: a program that ended before the stop stays waitable for Wait.
  return ::waitid(P_PID, static_cast<id_t>(cli.pid()), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == 0;
}

TEST(KilledExtraction, LeavesTheStartOfTheFullOutputEndingWithAWholeLine) {
  TempDir dir;
  const std::string input = GenerateInput(dir);
  const std::string output = dir.path("out.txt");
  ASSERT_EQ(RunCli(dir, {"extract", "-f", "all", "-o", output, input}).status, 0);
  const std::string full = ReadFileText(output);
  ASSERT_GT(full.size(), size_t{64} << 20);

  // The moments: when the output has reached a size drawn from all but its last tenth, so that
  // the program is still at work when the test stops it there.
  std::mt19937 random(2024);
  std::uniform_int_distribution<size_t> size_reached(0, full.size() / 10 * 9);
  int cut_by_the_kernel = 0;
  int killed = 0;
  for (int attempt = 0; killed < kKills && attempt < 4 * kKills; ++attempt) {
    const size_t bytes = size_reached(random);
    std::filesystem::remove(output);
    CliProcess cli(dir, {"extract", "-f", "all", "-o", output, input});
    if (!StopOnceTheOutputHolds(cli, output, bytes)) continue;
    ::kill(cli.pid(), SIGKILL);
    ASSERT_EQ(cli.Wait().status, -1) << "stopped at " << bytes << " bytes";
    ++killed;
    const std::string written = ReadFileText(output);
    ASSERT_LE(written.size(), full.size()) << "killed at " << bytes << " bytes";
    ASSERT_TRUE(full.starts_with(written)) << "killed at " << bytes << " bytes";
    if (written.empty() || written.ends_with("\r\n")) continue;
    EXPECT_EQ(written.size() % kPageSize, 0u) << "a part line at " << written.size();
    ++cut_by_the_kernel;
  }
  EXPECT_EQ(killed, kKills) << "a run stopped before its end now and then, never most times";
  std::printf("%d runs killed inside the run; %d outputs cut short inside a write by the kernel\n",
              killed, cut_by_the_kernel);
}

}  // namespace
}  // namespace kavu
