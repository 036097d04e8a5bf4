#include <algorithm>
#include <filesystem>
#include <system_error>

#include "files/folder.h"
#include "files/utf8_path.h"

namespace kavu {

namespace {

namespace fs = std::filesystem;

// What the entry at path is: itself, or what its symbolic link names.
EntryKind KindOf(const fs::path& path) {
  std::error_code error;
  const fs::file_status own = fs::symlink_status(path, error);
  if (error) return EntryKind::kUnexaminable;
  if (fs::is_directory(own)) return EntryKind::kFolder;
  if (fs::is_regular_file(own)) return EntryKind::kRegularFile;
  if (!fs::is_symlink(own)) return EntryKind::kOther;
  const fs::file_status target = fs::status(path, error);
  if (error) return EntryKind::kUnexaminable;
  return fs::is_regular_file(target) ? EntryKind::kRegularFile : EntryKind::kOther;
}

}  // namespace

bool Folder::Open(const std::string& path) {
  Close();
  std::error_code error;
  if (path.empty() || !fs::is_directory(PathFromUtf8(path), error)) return false;
  path_ = path;
  return true;
}

bool Folder::OpenIn(const Folder& parent, const std::string& name) {
  Close();
  const fs::path path = PathFromUtf8(parent.path_) / PathFromUtf8(name);
  std::error_code error;
  if (!fs::is_directory(fs::symlink_status(path, error))) return false;
  path_ = Utf8FromPath(path);
  return true;
}

void Folder::Close() { path_.clear(); }

bool Folder::List(std::vector<FolderEntry>& entries) const {
  entries.clear();
  std::error_code error;
  fs::directory_iterator it(PathFromUtf8(path_), error);
  for (; !error && it != fs::directory_iterator(); it.increment(error))
    entries.push_back({Utf8FromPath(it->path().filename()), KindOf(it->path())});
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return !error;
}

}  // namespace kavu
