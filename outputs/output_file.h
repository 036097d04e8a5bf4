// OutputFile: the extraction's text file, written through one large buffer so that a line
// costs no system call. It counts the lines that have reached the file, so that after a
// failed write the summary names only lines that are really there; a line that reached the
// file only in part is cut off again, so the file holds whole lines only. A line ends where
// EndLine (or EndLineWithLf) ended it: a line feed inside a value (a trunk group's raw bytes)
// ends no line.
//
// A line is formed straight in the buffer: ReserveLine gives room for it, the caller writes
// its bytes there with plain stores, and EndLine closes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "files/file_writer.h"

namespace kavu {

class OutputFile {
 public:
  static constexpr size_t kBufferSize = size_t{1} << 20;
  // Lines held in the buffer at most; it is flushed when it holds this many.
  static constexpr size_t kMaxBufferedLines = size_t{1} << 15;
  static constexpr std::string_view kStandardOutput = "-";

  OutputFile() : buffer_(new char[kBufferSize]), line_ends_(new uint32_t[kMaxBufferedLines]) {}
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() { Close(); }

  // Creates the file at path (UTF-8), or empties an existing one; "-" is standard output.
  // Returns false when it can't.
  bool Open(const std::string& path);
  // Flushes what is buffered and closes. Returns false when a write failed.
  bool Close();
  bool is_open() const { return file_.is_open(); }
  bool failed() const { return failed_; }

  // Room for a line of at most `size` bytes, CR LF included, in the buffer; flushes first
  // when the buffer has less, or holds kMaxBufferedLines lines. Never fails by itself: a
  // failure shows at the flush.
  // REQUIRES: size <= kBufferSize.
  char* ReserveLine(size_t size) {
    if (size > kBufferSize - used_ || buffered_lines_ == kMaxBufferedLines) FlushOrFail();
    return buffer_.get() + used_;
  }
  // Ends the line written from the last ReserveLine up to `end` with CR LF.
  // Returns false once writing has failed.
  // REQUIRES: end lies in the room ReserveLine gave, two bytes before its end at most.
  bool EndLine(char* end) {
    end[0] = '\r';
    end[1] = '\n';
    used_ = static_cast<size_t>(end + 2 - buffer_.get());
    line_ends_[buffered_lines_++] = static_cast<uint32_t>(used_);
    return !failed_;
  }

  // EndLine for a line that ends with LF alone (JSON Lines).
  bool EndLineWithLf(char* end) {
    end[0] = '\n';
    used_ = static_cast<size_t>(end + 1 - buffer_.get());
    line_ends_[buffered_lines_++] = static_cast<uint32_t>(used_);
    return !failed_;
  }

  // Lines whose every byte reached the file (the count is exact also after a failure).
  int64_t lines_written() const { return lines_written_; }

 private:
  void FlushOrFail();
  // Writes the buffered lines to the file, counting those whose every byte reached it; false
  // on a failure.
  bool WriteOut();
  // Counts the buffered lines that lie within the buffer's first `written` bytes, which
  // reached the file at offset `base`.
  void CountWrittenLines(int64_t base, size_t written);
  FileWriter file_;
  bool failed_ = false;
  std::unique_ptr<char[]> buffer_;
  size_t used_ = 0;
  // Where each buffered line ends: the buffer offset just past its LF, in ascending order.
  std::unique_ptr<uint32_t[]> line_ends_;
  size_t buffered_lines_ = 0;
  int64_t lines_written_ = 0;
  int64_t bytes_written_ = 0;    // bytes that reached the file
  int64_t whole_lines_end_ = 0;  // file offset just past the last whole line written
};

}  // namespace kavu
