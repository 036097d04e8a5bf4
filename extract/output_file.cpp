/*
 * Writes buffered lines to a file or standard output, keeping count of the whole lines that
 * arrived. Close flushes through FlushOrFail into WriteOut, which then settles the line count. A
 * write that stops short sets failed_, after which FlushOrFail discards the buffer unwritten.
 */
#include "extract/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace kavu {

bool OutputFile::Open(const std::string& path) {
  Close();
  failed_ = false;
  lines_written_ = 0;
  bytes_written_ = 0;
  whole_lines_end_ = 0;
  used_ = 0;
  buffered_lines_ = 0;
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
  if (!failed_ && fd_ >= 0) WriteOut();
  used_ = 0;
  buffered_lines_ = 0;
}

bool OutputFile::WriteOut() {
  const int64_t base = bytes_written_;
  size_t done = 0;
  while (done < used_) {
    ssize_t n = ::write(fd_, buffer_.get() + done, used_ - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
    bytes_written_ += n;
  }
  CountWrittenLines(base, done);
  if (done < used_) {
    failed_ = true;
    CutPartLine();
  }
  return !failed_;
}

void OutputFile::CountWrittenLines(int64_t base, size_t written) {
  const uint32_t* const first = line_ends_.get();
  const uint32_t* const last = first + buffered_lines_;
  // Line ends are ascending offsets into the buffer: with ends 10, 25 and 40 and 30 bytes written,
  // upper_bound stops at 40, so two lines count and whole_lines_end_ becomes base + 25.
  const uint32_t* const past =
      written == used_ ? last : std::upper_bound(first, last, static_cast<uint32_t>(written));
  if (past == first) return;
  lines_written_ += past - first;
  whole_lines_end_ = base + static_cast<int64_t>(past[-1]);
}

void OutputFile::CutPartLine() {
  // Standard output is left uncut: it may be a pipe, or hold bytes from before Open.
  if (owns_fd_ && bytes_written_ != whole_lines_end_)
    (void)::ftruncate(fd_, static_cast<off_t>(whole_lines_end_));
}

}  // namespace kavu
