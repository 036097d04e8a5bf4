// File identity: which file a path names, whatever its spelling (relative, through "..", a
// hard link; on Windows also another case, "/" for "\", a "\\?\" prefix), so that the output
// clash check can tell whether the output is one of the inputs.
// One implementation per platform: file_identity_posix.cpp, file_identity_win32.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kavu {

// A file as the system knows it: its device (volume) and its number (inode, file index).
struct FileIdentity {
  uint64_t device = 0;
  uint64_t number = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the existing file at path (UTF-8), or nothing when none is there.
std::optional<FileIdentity> IdentityOf(const std::string& path);
// Whether the existing file at path (UTF-8) is the file id, or nothing when none is there:
// IdentityOf(path) == id, for the check of many paths against one file. (On Windows a file's
// volume is asked for only when its number is id's: that question goes to the system's mount
// manager and costs far more than the file's number.)
std::optional<bool> IsFile(const std::string& path, const FileIdentity& id);
// The identity of the regular file standard output has been pointed at, or nothing when it
// is a terminal, a pipe or a device.
std::optional<FileIdentity> StandardOutputIdentity();

}  // namespace kavu
