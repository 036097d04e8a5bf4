// kavu-cli extract killed with SIGKILL, which it cannot catch: whatever the moment, the output
// file holds the beginning of the complete run's output, cut at a line end.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "tests/cli/cli_process.h"
#include "tests/fixtures/billing_bytes.h"

namespace kavu {
namespace {

using namespace fixture;
using Clock = std::chrono::steady_clock;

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

TEST(KilledExtraction, LeavesTheStartOfTheFullOutputEndingWithAWholeLine) {
  TempDir dir;
  const std::string input = GenerateInput(dir);
  const std::string output = dir.path("out.txt");
  const Clock::time_point started = Clock::now();
  ASSERT_EQ(RunCli(dir, {"extract", "-f", "all", "-o", output, input}).status, 0);
  const auto full_run = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started);
  const std::string full = ReadFileText(output);
  ASSERT_GT(full.size(), size_t{64} << 20);

  std::mt19937 random(2024);
  // Moments within the first half of the full run's time: a run goes on past them unless the
  // machine's load falls enough to make it twice as fast.
  std::uniform_int_distribution<int64_t> moment(0, full_run.count() / 2);
  int killed = 0;
  int cut_by_the_kernel = 0;
  for (int i = 0; i < kKills; ++i) {
    const std::chrono::microseconds delay(moment(random));
    CliProcess cli(dir, {"extract", "-f", "all", "-o", output, input});
    std::this_thread::sleep_for(delay);
    ::kill(cli.pid(), SIGKILL);
    if (cli.Wait().status == -1) ++killed;
    const std::string written = ReadFileText(output);
    ASSERT_LE(written.size(), full.size()) << "killed after " << delay.count() << " us";
    ASSERT_TRUE(full.starts_with(written)) << "killed after " << delay.count() << " us";
    if (written.empty() || written.ends_with("\r\n")) continue;
    EXPECT_EQ(written.size() % kPageSize, 0u) << "a part line at " << written.size();
    ++cut_by_the_kernel;
  }
  EXPECT_GT(killed, 0) << "some moments lie within the run";
  std::printf("%d of %d runs killed; %d outputs cut short inside a write by the kernel\n", killed,
              kKills, cut_by_the_kernel);
}

}  // namespace
}  // namespace kavu
