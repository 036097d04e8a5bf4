// Folder: a folder open for listing its entries, each entry examined relative to the open
// folder, and each sub-folder opened from the folder that holds it, never by a path from the
// top: a walk goes to any depth, also where the path of an entry is longer than the system
// takes in one call (the file layer opens such paths too). Whatever cannot be examined (a
// broken symbolic link, an entry the user may not look at) is listed as such, so that the
// caller can name it.
// One implementation per platform: folder_posix.cpp (openat, fdopendir, fstatat),
// folder_win32.cpp (FindFirstFileExW, with paths in their long form where needed).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kavu {

enum class EntryKind {
  kRegularFile,   // a regular file, or a symbolic link to one
  kFolder,        // a folder itself (a symbolic link to a folder is kOther)
  kOther,         // anything else: a device, a pipe, a link to a folder
  kUnexaminable,  // the system could not say what it is
};

struct FolderEntry {
  std::string name;  // UTF-8 (on POSIX the bytes of the name as they are)
  EntryKind kind;
};

class Folder {
 public:
  Folder() = default;
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder() { Close(); }

  // Opens the folder at path (UTF-8; a symbolic link to a folder is followed). Returns false
  // when it can't, and for anything but a folder.
  bool Open(const std::string& path);
  // Opens the sub-folder name of parent. REQUIRES: parent is open.
  bool OpenIn(const Folder& parent, const std::string& name);
  void Close();

  // The entries of the folder ("." and ".." left out), sorted by name in byte order. Returns
  // false when the folder cannot be listed. REQUIRES: the folder is open.
  bool List(std::vector<FolderEntry>& entries) const;

 private:
#ifdef _WIN32
  std::string path_;  // UTF-8; empty while closed
#else
  int fd_ = -1;
#endif
};

}  // namespace kavu
