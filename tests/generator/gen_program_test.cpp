// kavu-gen as a program: what it writes to standard output reaches it, or the run fails.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/fixtures/billing_bytes.h"

namespace kavu::gen {
namespace {

struct GenRun {
  int status;  // exit status; -1 when ended by a signal
  std::string err;
};

// Runs kavu-gen with args, its standard output on out_path.
GenRun RunGen(const fixture::TempDir& dir, const std::string& args, const std::string& out_path) {
  const std::string err = dir.path("err.txt");
  const std::string command =
      std::string("'") + KAVU_GEN_PATH + "' " + args + " >'" + out_path + "' 2>'" + err + "'";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, fixture::ReadFileText(err)};
}

TEST(KavuGen, StandardOutputThatCannotBeWrittenIsAFailure) {
  if (std::system("test -w /dev/full") != 0) GTEST_SKIP() << "no writable /dev/full";
  fixture::TempDir dir;
  struct Case {
    const char* args;
    const char* message;
  };
  const Case cases[] = {
      {"--help", "kavu-gen: cannot write to standard output: No space left on device\n"},
      {"--records 3000", "kavu-gen: cannot write -: No space left on device\n"},
  };
  for (const Case& c : cases) {
    const GenRun run = RunGen(dir, c.args, "/dev/full");
    EXPECT_EQ(run.status, 1) << c.args;
    EXPECT_EQ(run.err, c.message) << c.args;
  }
  const GenRun help = RunGen(dir, "--help", dir.path("help.txt"));
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(fixture::ReadFileText(dir.path("help.txt")).find("usage: kavu-gen"), std::string::npos);
}

}  // namespace
}  // namespace kavu::gen
