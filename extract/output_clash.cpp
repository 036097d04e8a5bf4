#include "extract/output_clash.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "extract/output_file.h"

namespace kavu {

namespace {

// True when both paths name the same file, however spelled: the same file when both
// exist (hard links included), else the same normalised absolute path.
bool NamesSameFile(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec);
  std::error_code ea, eb;
  auto ca = fs::weakly_canonical(fs::absolute(a, ea), ea);
  auto cb = fs::weakly_canonical(fs::absolute(b, eb), eb);
  return !ea && !eb && ca == cb;
}

// True when standard output has been pointed at the file named path.
bool StandardOutputIs(const std::string& path) {
  struct stat out {
  }, in{};
  return ::fstat(STDOUT_FILENO, &out) == 0 && S_ISREG(out.st_mode) &&
         ::stat(path.c_str(), &in) == 0 && out.st_dev == in.st_dev && out.st_ino == in.st_ino;
}

}  // namespace

std::optional<std::string> OutputAsAnInput(const std::string& output_path,
                                           const std::vector<std::string>& input_files) {
  const bool to_standard_output = output_path == OutputFile::kStandardOutput;
  for (const std::string& input : input_files) {
    if (to_standard_output ? StandardOutputIs(input) : NamesSameFile(output_path, input))
      return to_standard_output ? input : output_path;
  }
  return std::nullopt;
}

}  // namespace kavu
