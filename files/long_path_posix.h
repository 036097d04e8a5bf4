// Paths of any length on POSIX: a path that the system refuses in one call as too long
// (longer than PATH_MAX, as a file deep in a folder tree can be) is opened or examined in
// steps, each of whole folder names shorter than that, every step relative to the folder the
// step before opened. Shorter paths take the one ordinary call. For the file layer's POSIX
// implementations alone.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

namespace kavu {

// ::open(path, flags, mode) for a path of any length: a descriptor, or -1 with errno set.
int OpenAnyLength(const std::string& path, int flags, mode_t mode = 0);

// ::stat(path, &st) for a path of any length: 0, or -1 with errno set.
int StatAnyLength(const std::string& path, struct stat& st);

}  // namespace kavu
