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
// The identity of the regular file standard output has been pointed at, or nothing when it
// is a terminal, a pipe or a device.
std::optional<FileIdentity> StandardOutputIdentity();

}  // namespace kavu
