#include "extract/output_clash.h"

#include <filesystem>

#include "files/file_identity.h"
#include "files/utf8_path.h"
#include "outputs/output_file.h"

namespace kavu {

namespace {

// True when both paths, made absolute and normalised, are the same.
bool SameNormalisedPath(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code ea, eb;
  auto ca = fs::weakly_canonical(fs::absolute(PathFromUtf8(a), ea), ea);
  auto cb = fs::weakly_canonical(fs::absolute(PathFromUtf8(b), eb), eb);
  return !ea && !eb && ca == cb;
}

// True when the output (the file output_id, when it exists) and the input name the same
// file, however spelled: the same file when both exist, else the same normalised path.
bool NamesSameFile(const std::string& output, const std::optional<FileIdentity>& output_id,
                   const std::string& input) {
  if (output_id)
    if (const std::optional<bool> same = IsFile(input, *output_id)) return *same;
  return SameNormalisedPath(output, input);
}

// True when standard output has been pointed at the file named path.
bool StandardOutputIs(const std::string& path) {
  const std::optional<FileIdentity> out = StandardOutputIdentity();
  return out && IsFile(path, *out).value_or(false);
}

}  // namespace

std::optional<std::string> OutputAsAnInput(const std::string& output_path,
                                           const std::vector<std::string>& input_files) {
  if (output_path == OutputFile::kStandardOutput) {
    for (const std::string& input : input_files)
      if (StandardOutputIs(input)) return input;
    return std::nullopt;
  }
  // The output is looked up once, each input once.
  const std::optional<FileIdentity> output_id = IdentityOf(output_path);
  for (const std::string& input : input_files)
    if (NamesSameFile(output_path, output_id, input)) return output_path;
  return std::nullopt;
}

}  // namespace kavu
