#include "extract/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>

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
  if (!failed_ && fd_ >= 0) WriteOut(used_);
  std::fill_n(line_ends_.get(), (used_ + 63) / 64, uint64_t{0});
  used_ = 0;
}

int64_t OutputFile::CountLineEnds(size_t first, size_t end, size_t& last_end) const {
  int64_t count = 0;
  for (size_t word = first / 64; word * 64 < end; ++word) {
    uint64_t bits = line_ends_[word];
    if (word == first / 64) bits &= ~uint64_t{0} << (first % 64);
    if ((word + 1) * 64 > end) bits &= ~uint64_t{0} >> (64 - end % 64);
    if (bits == 0) continue;
    count += std::popcount(bits);
    last_end = word * 64 + static_cast<size_t>(64 - std::countl_zero(bits));
  }
  return count;
}

bool OutputFile::WriteOut(size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd_, buffer_.get() + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    size_t last_end = 0;
    const size_t end = done + static_cast<size_t>(n);
    if (const int64_t line_ends = CountLineEnds(done, end, last_end); line_ends > 0) {
      lines_written_ += line_ends;
      whole_lines_end_ = bytes_written_ + static_cast<int64_t>(last_end - done);
    }
    bytes_written_ += n;
    done = end;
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
