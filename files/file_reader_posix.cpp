/*
 * Keeps a regular file's descriptor in handle_ and reads it at explicit offsets. ReadAt uses
 * pread, which leaves the descriptor's file position alone, so no read depends on the one before.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/file_reader.h"
#include "files/long_path_posix.h"

namespace kavu {

bool FileReader::Open(const std::string& path) {
  Close();
  // O_NONBLOCK: opening a named pipe must not wait for a writer.
  const int fd = OpenAnyLength(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  // Checks the opened descriptor, not the path, which could name another file by now.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
#ifdef POSIX_FADV_SEQUENTIAL
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
  handle_ = fd;
  size_ = st.st_size;
  return true;
}

void FileReader::Close() {
  if (handle_ != kNoHandle) ::close(static_cast<int>(handle_));
  handle_ = kNoHandle;
  size_ = 0;
}

int64_t FileReader::CurrentSize() const {
  struct stat st {};
  if (::fstat(static_cast<int>(handle_), &st) != 0) return -1;
  return st.st_size;
}

int64_t FileReader::ReadAt(int64_t offset, uint8_t* out, size_t size) {
  const int fd = static_cast<int>(handle_);
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::pread(fd, out + got, size - got, static_cast<off_t>(offset) + got);
    if (n < 0 && errno == EINTR) continue;
    // Drops the count of bytes already read in this call.
    if (n < 0) return -1;
    // End of file: asked for 150 bytes with 100 left, the loop gets 100, then 0, and returns 100.
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return static_cast<int64_t>(got);
}

}  // namespace kavu
