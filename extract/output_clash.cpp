#include "extract/output_clash.h"

#include <filesystem>

#include "extract/output_file.h"
#include "files/file_identity.h"
#include "files/utf8_path.h"

namespace kavu {

namespace {

// True when both paths name the same file, however spelled: the same file when both
// exist (hard links included), else the same normalised absolute path.
bool NamesSameFile(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  const std::optional<FileIdentity> ia = IdentityOf(a), ib = IdentityOf(b);
  if (ia && ib) return ia == ib;
  std::error_code ea, eb;
  auto ca = fs::weakly_canonical(fs::absolute(PathFromUtf8(a), ea), ea);
  auto cb = fs::weakly_canonical(fs::absolute(PathFromUtf8(b), eb), eb);
  return !ea && !eb && ca == cb;
}

// True when standard output has been pointed at the file named path.
bool StandardOutputIs(const std::string& path) {
  const std::optional<FileIdentity> out = StandardOutputIdentity();
  return out && out == IdentityOf(path);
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
