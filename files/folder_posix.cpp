#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "files/folder.h"
#include "files/long_path_posix.h"

namespace kavu {

namespace {

// O_NONBLOCK: a named pipe given where a folder may be must not wait for a writer.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK;

// What the entry name of the open folder is: itself, or what its symbolic link names.
EntryKind KindOf(int folder, const char* name) {
  struct stat own {};
  if (::fstatat(folder, name, &own, AT_SYMLINK_NOFOLLOW) != 0) return EntryKind::kUnexaminable;
  if (S_ISDIR(own.st_mode)) return EntryKind::kFolder;
  if (S_ISREG(own.st_mode)) return EntryKind::kRegularFile;
  if (!S_ISLNK(own.st_mode)) return EntryKind::kOther;
  struct stat target {};
  if (::fstatat(folder, name, &target, 0) != 0) return EntryKind::kUnexaminable;
  return S_ISREG(target.st_mode) ? EntryKind::kRegularFile : EntryKind::kOther;
}

}  // namespace

bool Folder::Open(const std::string& path) {
  Close();
  fd_ = OpenAnyLength(path, kFolderFlags);
  return fd_ >= 0;
}

bool Folder::OpenIn(const Folder& parent, const std::string& name) {
  Close();
  fd_ = ::openat(parent.fd_, name.c_str(), kFolderFlags | O_NOFOLLOW);
  return fd_ >= 0;
}

void Folder::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool Folder::List(std::vector<FolderEntry>& entries) const {
  entries.clear();
  // fdopendir takes the descriptor it is given: a copy of it, so that this one stays open.
  const int copy = ::dup(fd_);
  if (copy < 0) return false;
  DIR* listing = ::fdopendir(copy);
  if (listing == nullptr) {
    ::close(copy);
    return false;
  }
  ::rewinddir(listing);  // the copy shares its position with fd_
  errno = 0;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") entries.push_back({name, KindOf(fd_, entry->d_name)});
    errno = 0;
  }
  const bool listed = errno == 0;
  ::closedir(listing);
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return listed;
}

}  // namespace kavu
