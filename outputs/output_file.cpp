/*
 * Passes a ring of buffers between the caller, who fills one, and the background writer, which
 * holds those before it. WriteOutBuffer hands a buffer over and moves on. CollectOldestWrite takes
 * the results in the same order, and only then do the line counts advance.
 */
#include "outputs/output_file.h"

#include <algorithm>

namespace kavu {

OutputFile::OutputFile(size_t longest_line) : longest_line_(longest_line) {
  for (Buffer& buffer : buffers_) {
    buffer.bytes.reset(new char[kBufferSize]);
    buffer.line_ends.reset(new uint32_t[kMaxBufferedLines]);
  }
  FillBuffer(0);
}

void OutputFile::FillBuffer(int filling) {
  filling_ = filling;
  buffer_ = buffers_[filling].bytes.get();
  line_ends_ = buffers_[filling].line_ends.get();
  used_ = 0;
  buffered_lines_ = 0;
}

bool OutputFile::Open(const std::string& path) {
  // Collects the previous file's pending writes before their counters are reset.
  Close();
  failed_ = false;
  lines_written_ = 0;
  bytes_written_ = 0;
  whole_lines_end_ = 0;
  FillBuffer(0);
  if (path != kStandardOutput) return file_.Create(path);
  file_.UseStandardOutput();
  return true;
}

bool OutputFile::Close() {
  if (!file_.is_open()) return !failed_;
  WriteOutBuffer(Buffering::kLast);
  // A collected failure may still cut the file, so this precedes closing it.
  AwaitWrites();
  writer_.Stop();
  if (!file_.Close()) failed_ = true;
  return !failed_;
}

bool OutputFile::AwaitWrites() {
  while (writer_.pending() > 0) CollectOldestWrite();
  return !failed_;
}

bool OutputFile::AwaitEarlierWrites() {
  while (writer_.pending() > 1) CollectOldestWrite();
  return !failed_;
}

void OutputFile::WriteOutBuffer(Buffering buffering) {
  if (used_ == 0) return;
  // Frees a ring place first, so the next buffer is not one still being written.
  if (writer_.pending() == BackgroundWriter::kMaxPending) CollectOldestWrite();
  // After a failure the same buffer is refilled, dropping its lines.
  int next = filling_;
  if (!failed_ && file_.is_open()) {
    Buffer& full = buffers_[filling_];
    full.used = used_;
    full.lines = buffered_lines_;
    if (buffering == Buffering::kLast)
      writer_.StartLast(full.bytes.get(), full.used);
    else
      writer_.Start(full.bytes.get(), full.used);
    next = (filling_ + 1) % kBuffers;
  }
  FillBuffer(next);
}

void OutputFile::CollectOldestWrite() {
  // Found before Wait lowers the pending count: with 3 buffers, filling 0 and 2 pending, (0 + 3 -
  // 2) % 3 = 1.
  const Buffer& oldest = buffers_[(filling_ + kBuffers - writer_.pending()) % kBuffers];
  const size_t written = writer_.Wait();
  const int64_t base = bytes_written_;
  bytes_written_ += static_cast<int64_t>(written);
  const uint32_t* const first = oldest.line_ends.get();
  const uint32_t* const last = first + oldest.lines;
  // With line ends 10, 20, 30 and 25 bytes written, two lines count and the whole lines end at
  // base + 20.
  const uint32_t* const past = written == oldest.used
                                   ? last
                                   : std::upper_bound(first, last, static_cast<uint32_t>(written));
  if (past != first) {
    lines_written_ += past - first;
    whole_lines_end_ = base + static_cast<int64_t>(past[-1]);
  }
  if (written < oldest.used && !failed_) {
    failed_ = true;
    // The file keeps whole lines only: a line that reached it in part is cut off again. The
    // writes after this one are not made.
    if (bytes_written_ != whole_lines_end_) file_.CutTo(whole_lines_end_);
  }
}

}  // namespace kavu
