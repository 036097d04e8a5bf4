#include "outputs/output_file.h"

#include <algorithm>

namespace kavu {

bool OutputFile::Open(const std::string& path) {
  Close();
  failed_ = false;
  lines_written_ = 0;
  bytes_written_ = 0;
  whole_lines_end_ = 0;
  used_ = 0;
  buffered_lines_ = 0;
  if (path != kStandardOutput) return file_.Create(path);
  file_.UseStandardOutput();
  return true;
}

bool OutputFile::Close() {
  if (!file_.is_open()) return !failed_;
  FlushOrFail();
  if (!file_.Close()) failed_ = true;
  return !failed_;
}

void OutputFile::FlushOrFail() {
  if (used_ == 0) return;
  if (!failed_ && file_.is_open()) WriteOut();
  used_ = 0;
  buffered_lines_ = 0;
}

bool OutputFile::WriteOut() {
  const int64_t base = bytes_written_;
  const size_t done = file_.Write(buffer_.get(), used_);
  bytes_written_ += static_cast<int64_t>(done);
  CountWrittenLines(base, done);
  if (done < used_) {
    failed_ = true;
    // The file keeps whole lines only: a line that reached it in part is cut off again.
    if (bytes_written_ != whole_lines_end_) file_.CutTo(whole_lines_end_);
  }
  return !failed_;
}

void OutputFile::CountWrittenLines(int64_t base, size_t written) {
  const uint32_t* const first = line_ends_.get();
  const uint32_t* const last = first + buffered_lines_;
  const uint32_t* const past =
      written == used_ ? last : std::upper_bound(first, last, static_cast<uint32_t>(written));
  if (past == first) return;
  lines_written_ += past - first;
  whole_lines_end_ = base + static_cast<int64_t>(past[-1]);
}

}  // namespace kavu
