#include "extract/output_clash.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "extract/output_file.h"

namespace kavu {

namespace {

// What tells the names of one file from the names of two (hard links included).
struct FileId {
  dev_t device;
  ino_t inode;
  bool operator==(const FileId&) const = default;
};

// The file that path names, or nothing when there is none or it cannot be looked up.
std::optional<FileId> IdOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}

// True when both paths, made absolute and normalised, are the same.
bool SameNormalisedPath(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code ea, eb;
  auto ca = fs::weakly_canonical(fs::absolute(a, ea), ea);
  auto cb = fs::weakly_canonical(fs::absolute(b, eb), eb);
  return !ea && !eb && ca == cb;
}

// True when the output (its file output_id, when it exists) and the input name the same
// file, however spelled: the same file when both exist, else the same normalised path.
bool NamesSameFile(const std::string& output, const std::optional<FileId>& output_id,
                   const std::string& input) {
  const std::optional<FileId> input_id = output_id ? IdOf(input) : std::nullopt;
  if (output_id && input_id) return *output_id == *input_id;
  return SameNormalisedPath(output, input);
}

// True when standard output has been pointed at the file named path.
bool StandardOutputIs(const std::string& path) {
  struct stat out {};
  if (::fstat(STDOUT_FILENO, &out) != 0 || !S_ISREG(out.st_mode)) return false;
  return IdOf(path) == FileId{out.st_dev, out.st_ino};
}

}  // namespace

std::optional<std::string> OutputAsAnInput(const std::string& output_path,
                                           const std::vector<std::string>& input_files) {
  if (output_path == OutputFile::kStandardOutput) {
    for (const std::string& input : input_files)
      if (StandardOutputIs(input)) return input;
    return std::nullopt;
  }
  // The output is looked up once, each input once: one stat each.
  const std::optional<FileId> output_id = IdOf(output_path);
  for (const std::string& input : input_files)
    if (NamesSameFile(output_path, output_id, input)) return output_path;
  return std::nullopt;
}

}  // namespace kavu
