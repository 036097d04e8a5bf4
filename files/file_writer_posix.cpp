#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "files/file_writer.h"
#include "files/long_path_posix.h"

namespace kavu {

bool FileWriter::Create(const std::string& path) {
  Close();
  const int fd = OpenAnyLength(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  handle_ = fd;
  owns_handle_ = true;
  return true;
}

void FileWriter::UseStandardOutput() {
  Close();
  handle_ = STDOUT_FILENO;
  owns_handle_ = false;
}

bool FileWriter::Close() {
  const bool closed = !owns_handle_ || ::close(static_cast<int>(handle_)) == 0;
  handle_ = kNoHandle;
  owns_handle_ = false;
  return closed;
}

size_t FileWriter::Write(const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(static_cast<int>(handle_), data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

void FileWriter::CutTo(int64_t length) {
  if (!owns_handle_) return;
  // Best effort: a file that cannot be cut keeps the part line, and the failed write that led
  // here is reported either way. (A (void) cast does not quiet FORTIFY's warn_unused_result.)
  [[maybe_unused]] const int cut =
      ::ftruncate(static_cast<int>(handle_), static_cast<off_t>(length));
}

}  // namespace kavu
