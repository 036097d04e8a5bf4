#include "program/input_folders.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "files/utf8_path.h"

namespace kavu {

namespace {

namespace fs = std::filesystem;

// The names in folder, sorted in byte order; false when it cannot be listed.
bool SortedNames(const fs::path& folder, std::vector<std::string>& names) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec))
    names.push_back(Utf8FromPath(it->path().filename()));
  if (ec) return false;
  std::sort(names.begin(), names.end());  // std::string compares its chars as unsigned bytes
  return true;
}

void AppendFolder(const fs::path& folder, bool recursive, std::vector<std::string>& files) {
  std::vector<std::string> names;
  if (!SortedNames(folder, names)) {
    files.push_back(Utf8FromPath(folder));
    return;
  }
  for (const std::string& name : names) {
    const fs::path entry = folder / PathFromUtf8(name);
    std::error_code ec;
    const fs::file_status own = fs::symlink_status(entry, ec);
    if (fs::is_directory(own)) {
      if (recursive) AppendFolder(entry, recursive, files);
    } else if (fs::is_regular_file(fs::status(entry, ec))) {
      files.push_back(Utf8FromPath(entry));
    }
  }
}

}  // namespace

std::vector<std::string> ExpandInputFolders(const std::vector<std::string>& arguments,
                                            bool recursive) {
  std::vector<std::string> files;
  for (const std::string& argument : arguments) {
    std::error_code ec;
    const fs::path path = PathFromUtf8(argument);
    if (!argument.empty() && fs::is_directory(path, ec))
      AppendFolder(path, recursive, files);
    else
      files.push_back(argument);
  }
  return files;
}

}  // namespace kavu
