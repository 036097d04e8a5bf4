#include "extract/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>

namespace kavu {

bool OutputFile::Open(const std::string& path) {
  Close();
  failed_ = false;
  lines_written_ = 0;
  bytes_written_ = 0;
  whole_lines_end_ = 0;
  used_ = 0;
  if (path == kStandardOutput) {
    fd_ = STDOUT_FILENO;
    owns_fd_ = false;
  } else {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) return false;
    owns_fd_ = true;
  }
  return true;
}

bool OutputFile::Close() {
  if (fd_ < 0) return !failed_;
  FlushOrFail();
  if (owns_fd_ && ::close(fd_) != 0 && !failed_) failed_ = true;
  fd_ = -1;
  return !failed_;
}

void OutputFile::FlushOrFail() {
  if (used_ == 0) return;
  if (!failed_ && fd_ >= 0) WriteOut(buffer_.get(), used_);
  used_ = 0;
}

void OutputFile::AppendLarge(std::string_view bytes) {
  if (!failed_ && fd_ >= 0) WriteOut(bytes.data(), bytes.size());
}

bool OutputFile::WriteOut(const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd_, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    const char* first = data + done;
    const char* end = first + n;
    const int64_t line_ends = std::count(first, end, '\n');
    if (line_ends > 0) {
      lines_written_ += line_ends;
      auto last_end =
          std::find(std::make_reverse_iterator(end), std::make_reverse_iterator(first), '\n');
      whole_lines_end_ = bytes_written_ + (last_end.base() - first);
    }
    bytes_written_ += n;
    done += static_cast<size_t>(n);
  }
  if (done < size) {
    failed_ = true;
    CutPartLine();
  }
  return !failed_;
}

void OutputFile::CutPartLine() {
  if (owns_fd_ && bytes_written_ != whole_lines_end_)
    (void)::ftruncate(fd_, static_cast<off_t>(whole_lines_end_));
}

}  // namespace kavu
