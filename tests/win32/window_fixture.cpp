/*
 * Puts input files into a temporary folder and runs kavu-cli.exe on them, handing back the bytes
 * it wrote as a reference for the window's output. Failed checks are recorded without stopping the
 * test, so these helpers still return a value.
 */
#include "tests/win32/window_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "files/utf8_path.h"
#include "tests/win32/cli_run.h"
#include "tests/window/sample_calls.h"

namespace kavu::win32::test {

// dir_ is declared before path_, so the folder exists when its path is read.
InputFolder::InputFolder() : path_(Utf8FromPath(dir_.root())) {}

std::string InputFolder::Write(const std::string& name, const fixture::Bytes& bytes) const {
  const std::string full = Path(name);
  std::ofstream out(PathFromUtf8(full), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  EXPECT_TRUE(out.good()) << full;
  return full;
}

std::string InputFolder::MakeFolder(const std::string& name) const {
  const std::string full = Path(name);
  std::filesystem::create_directories(PathFromUtf8(full));
  return full;
}

// A file that cannot be opened gives an empty string, the same as an empty file; Exists tells the
// two apart.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(PathFromUtf8(path), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Exists(const std::string& path) { return std::filesystem::exists(PathFromUtf8(path)); }

std::string CliOutput(const InputFolder& work, const std::string& fields,
                      const std::vector<std::string>& inputs,
                      const std::vector<std::string>& extra) {
  const std::string out = work.Path("cli-output.txt");
  std::vector<std::string> args = {"extract", "-o", out, "-f", fields};
  args.insert(args.end(), extra.begin(), extra.end());
  args.insert(args.end(), inputs.begin(), inputs.end());
  const CliRun run = RunCli(args, work.path());
  // Statuses -1 and 2 fail the test; another nonzero status, such as 1, passes and the output is
  // still read.
  EXPECT_NE(run.status, -1) << "kavu-cli.exe did not end";
  EXPECT_NE(run.status, 2) << run.err;
  return ReadBytes(out);
}

fixture::Bytes Calls(int first, int count) { return window::test::SampleCalls(first, count); }

fixture::Bytes InvalidData() {
  return fixture::FileBuilder().Record(fixture::RecordBuilder().NoOwner().Add({50, 0, 0})).bytes();
}

}  // namespace kavu::win32::test
