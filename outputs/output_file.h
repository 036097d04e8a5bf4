// OutputFile: the extraction's text file, written through large buffers so that a line costs
// no system call. It counts the lines that have reached the file, so that after a failed
// write the summary names only lines that are really there; a line that reached the file only
// in part is cut off again, so the file holds whole lines only. A line ends where EndLine (or
// EndLineWithLf) ended it: a line feed inside a value (a trunk group's raw bytes) ends no line.
//
// A line is formed straight in the buffer: ReserveLine gives room for it, the caller writes
// its bytes there with plain stores, and EndLine closes it.
//
// Full buffers are written by a thread of its own (BackgroundWriter) while the caller fills
// the next one. Their outcome becomes known to the caller at points fixed by the lines alone:
// a buffer's when the buffer two after it is handed over, every buffer's but the last one's at
// AwaitEarlierWrites, and all of them at AwaitWrites and at Close. So where a failed write
// shows in failed() depends on the lines written and never on how fast the system wrote them.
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
  explicit OutputFile(size_t longest_line);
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
  // Waits for the buffers handed to the writing thread and counts their lines. Returns false
  // once writing has failed.
  bool AwaitWrites();
  // AwaitWrites for every buffer handed over but the last one.
  bool AwaitEarlierWrites();

  // Room for a line of the file's longest in the buffer. When the buffer has less, or holds
  // kMaxBufferedLines lines, it is handed to the writing thread first. Never fails by
  // itself: a failure shows in failed() once it is known.
  char* ReserveLine() {
    if (longest_line_ > kBufferSize - used_ || buffered_lines_ == kMaxBufferedLines)
      WriteOutBuffer();
    return buffer_ + used_;
  }
  // Ends the line written from the last ReserveLine up to `end` with CR LF.
  // Returns false once writing has failed.
  // REQUIRES: end lies in the room ReserveLine gave, two bytes before its end at most.
  bool EndLine(char* end) {
    end[0] = '\r';
    end[1] = '\n';
    used_ = static_cast<size_t>(end + 2 - buffer_);
    line_ends_[buffered_lines_++] = static_cast<uint32_t>(used_);
    return !failed_;
  }

  // EndLine for a line that ends with LF alone (JSON Lines).
  bool EndLineWithLf(char* end) {
    end[0] = '\n';
    used_ = static_cast<size_t>(end + 1 - buffer_);
    line_ends_[buffered_lines_++] = static_cast<uint32_t>(used_);
    return !failed_;
  }

  // Lines known to have reached the file whole: after Close or AwaitWrites, every line that
  // did (the count is exact also after a failure).
  int64_t lines_written() const { return lines_written_; }

 private:
  // A buffer and where each of its lines ends (the offset just past its LF, in ascending
  // order); while the writing thread has it, how many of each it holds.
  struct Buffer {
    std::unique_ptr<char[]> bytes;
    std::unique_ptr<uint32_t[]> line_ends;
    size_t used = 0;
    size_t lines = 0;
  };
  // The buffer being filled, and the ones the writing thread may hold.
  static constexpr int kBuffers = BackgroundWriter::kMaxPending + 1;

  // Whether more lines may follow the buffer written out, or it is the file's last: an output
  // that fits one buffer is written on the caller's thread, with no thread started for it.
  enum class Buffering { kMoreToCome, kLast };

  // Hands the buffered lines to the writing thread, unless writing has failed, and goes on
  // in an empty buffer.
  void WriteOutBuffer(Buffering buffering = Buffering::kMoreToCome);
  // Fills buffers_[filling] from now on.
  void FillBuffer(int filling);
  // Waits for the oldest buffer the writing thread holds and counts its lines whose every
  // byte reached the file; cuts off a line that reached it in part.
  void CollectOldestWrite();

  const size_t longest_line_;
  FileWriter file_;
  BackgroundWriter writer_{file_};
  bool failed_ = false;
  Buffer buffers_[kBuffers];
  // The buffer being filled; those before it in the ring are held by the writing thread,
  // the oldest first.
  int filling_ = 0;
  char* buffer_ = nullptr;
  size_t used_ = 0;
  uint32_t* line_ends_ = nullptr;
  size_t buffered_lines_ = 0;
  int64_t lines_written_ = 0;
  int64_t bytes_written_ = 0;    // bytes that reached the file
  int64_t whole_lines_end_ = 0;  // file offset just past the last whole line written
};

}  // namespace kavu
