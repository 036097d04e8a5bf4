#include "outputs/output_file.h"

#include <algorithm>
#include <utility>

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
  WriteOutBuffer();
  AwaitWrites();
  writer_.Stop();
  if (!file_.Close()) failed_ = true;
  return !failed_;
}

bool OutputFile::AwaitWrites() {
  if (writer_.busy()) CountWrittenLines(writer_.Wait());
  return !failed_;
}

void OutputFile::WriteOutBuffer() {
  if (used_ == 0) return;
  if (AwaitWrites() && file_.is_open()) {
    std::swap(buffer_, written_buffer_);
    std::swap(line_ends_, written_line_ends_);
    written_used_ = used_;
    written_lines_ = buffered_lines_;
    writer_.Start(written_buffer_.get(), written_used_);
  }
  used_ = 0;
  buffered_lines_ = 0;
}

void OutputFile::CountWrittenLines(size_t written) {
  const int64_t base = bytes_written_;
  bytes_written_ += static_cast<int64_t>(written);
  const uint32_t* const first = written_line_ends_.get();
  const uint32_t* const last = first + written_lines_;
  const uint32_t* const past = written == written_used_
                                   ? last
                                   : std::upper_bound(first, last, static_cast<uint32_t>(written));
  if (past != first) {
    lines_written_ += past - first;
    whole_lines_end_ = base + static_cast<int64_t>(past[-1]);
  }
  if (written < written_used_) {
    failed_ = true;
    // The file keeps whole lines only: a line that reached it in part is cut off again.
    if (bytes_written_ != whole_lines_end_) file_.CutTo(whole_lines_end_);
  }
}

}  // namespace kavu
