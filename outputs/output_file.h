// OutputFile: the extraction's text file, written through large buffers so that a line costs
// no system call. It counts the lines that have reached the file, so that after a failed
// write the summary names only lines that are really there; a line that reached the file only
// in part is cut off again, so the file holds whole lines only. A line ends where EndLine (or
// EndLineWithLf) ended it: a line feed inside a value (a trunk group's raw bytes) ends no line.
//
// A line is formed straight in the buffer: ReserveLine gives room for it, the caller writes
// its bytes there with plain stores, and EndLine closes it.
//
// A full buffer is written by a thread of its own (BackgroundWriter) while the caller fills
// the other one. Its outcome becomes known to the caller at fixed points of the lines alone:
// when the next buffer is full, at AwaitWrites and at Close. So where a failed write shows in
// failed() depends on the lines written and never on how fast the system wrote them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "files/background_writer.h"
#include "files/file_writer.h"

namespace kavu {

class OutputFile {
 public:
  static constexpr size_t kBufferSize = size_t{1} << 20;
  // Lines held in a buffer at most; it is written out when it holds this many.
  static constexpr size_t kMaxBufferedLines = size_t{1} << 15;
  static constexpr std::string_view kStandardOutput = "-";

  // A file whose lines are at most longest_line bytes long, line end included.
  // REQUIRES: longest_line <= kBufferSize.
  explicit OutputFile(size_t longest_line)
      : longest_line_(longest_line),
        buffer_(new char[kBufferSize]),
        line_ends_(new uint32_t[kMaxBufferedLines]),
        written_buffer_(new char[kBufferSize]),
        written_line_ends_(new uint32_t[kMaxBufferedLines]) {}
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() { Close(); }

  // Creates the file at path (UTF-8), or empties an existing one; "-" is standard output.
  // Returns false when it can't.
  bool Open(const std::string& path);
  // Writes out what is buffered and closes. Returns false when a write failed.
  bool Close();
  bool is_open() const { return file_.is_open(); }
  // True once a write is known to have failed; the lines after it never reach the file.
  bool failed() const { return failed_; }
  // Waits for the buffer being written, if any, and counts its lines. Returns false once
  // writing has failed.
  bool AwaitWrites();

  // Room for a line of the file's longest in the buffer. When the buffer has less, or holds
  // kMaxBufferedLines lines, it is handed to the writing thread first, once the buffer
  // written before is known to have reached the file. Never fails by itself: a failure shows
  // in failed() once it is known.
  char* ReserveLine() {
    if (longest_line_ > kBufferSize - used_ || buffered_lines_ == kMaxBufferedLines)
      WriteOutBuffer();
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

  // Lines known to have reached the file whole: after Close or AwaitWrites, every line that
  // did (the count is exact also after a failure).
  int64_t lines_written() const { return lines_written_; }

 private:
  // Hands the buffered lines to the writing thread, unless writing has failed, and empties
  // the buffer.
  void WriteOutBuffer();
  // Counts the lines of the buffer last written whose every byte reached the file, of the
  // `written` bytes that did; cuts off a line that reached it in part.
  void CountWrittenLines(size_t written);

  const size_t longest_line_;
  FileWriter file_;
  BackgroundWriter writer_{file_};
  bool failed_ = false;
  // The buffer being filled: its bytes, and where each of its lines ends (the offset just past
  // its LF, in ascending order).
  std::unique_ptr<char[]> buffer_;
  size_t used_ = 0;
  std::unique_ptr<uint32_t[]> line_ends_;
  size_t buffered_lines_ = 0;
  // The buffer written last, with its lines, while the writing thread has it and until its
  // lines are counted.
  std::unique_ptr<char[]> written_buffer_;
  size_t written_used_ = 0;
  std::unique_ptr<uint32_t[]> written_line_ends_;
  size_t written_lines_ = 0;
  int64_t lines_written_ = 0;
  int64_t bytes_written_ = 0;    // bytes that reached the file
  int64_t whole_lines_end_ = 0;  // file offset just past the last whole line written
};

}  // namespace kavu
