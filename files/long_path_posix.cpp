#include "files/long_path_posix.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>

namespace kavu {

namespace {

#ifdef O_PATH
constexpr int kStepFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;  // passing through needs no read
#else
constexpr int kStepFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// Closes a descriptor of the walk, keeping errno as the call before left it.
void CloseStep(int folder) {
  if (folder == AT_FDCWD) return;
  const int error = errno;
  ::close(folder);
  errno = error;
}

// Opens the folders of path in steps until what is left is shorter than PATH_MAX. Returns
// the folder that the rest is relative to (AT_FDCWD for a relative path that needed no
// step), or -1 with errno set; rest is the offset of what is left.
int WalkToTheLastStep(const std::string& path, size_t& rest) {
  int folder = AT_FDCWD;
  rest = 0;
  if (path.starts_with('/')) {
    folder = ::open("/", kStepFlags);
    if (folder < 0) return -1;
  }
  for (;;) {
    while (rest < path.size() && path[rest] == '/') ++rest;
    if (path.size() - rest < PATH_MAX) return folder;
    // The longest run of whole names that the system takes in one call.
    const size_t end = path.rfind('/', rest + PATH_MAX - 1);
    if (end == std::string::npos || end <= rest) {
      CloseStep(folder);
      errno = ENAMETOOLONG;  // a single name longer than any path
      return -1;
    }
    const int next = ::openat(folder, path.substr(rest, end - rest).c_str(), kStepFlags);
    CloseStep(folder);
    if (next < 0) return -1;
    folder = next;
    rest = end;
  }
}

}  // namespace

int OpenAnyLength(const std::string& path, int flags, mode_t mode) {
  const int fd = ::open(path.c_str(), flags, mode);
  if (fd >= 0 || errno != ENAMETOOLONG) return fd;
  size_t rest = 0;
  const int folder = WalkToTheLastStep(path, rest);
  if (folder == -1) return -1;
  const int opened = ::openat(folder, path.c_str() + rest, flags, mode);
  CloseStep(folder);
  return opened;
}

int StatAnyLength(const std::string& path, struct stat& st) {
  if (::stat(path.c_str(), &st) == 0) return 0;
  if (errno != ENAMETOOLONG) return -1;
  size_t rest = 0;
  const int folder = WalkToTheLastStep(path, rest);
  if (folder == -1) return -1;
  const int result = ::fstatat(folder, path.c_str() + rest, &st, 0);
  CloseStep(folder);
  return result;
}

}  // namespace kavu
