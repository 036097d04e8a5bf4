#include "decode/input_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace kavu {

uint8_t* InputFile::Buffer::Holding(size_t size) {
  if (capacity != size) {
    storage.reset(new uint8_t[size + kPageSize]);
    const auto address = reinterpret_cast<uintptr_t>(storage.get());
    bytes = storage.get() + (kPageSize - address % kPageSize) % kPageSize;
    capacity = size;
  }
  return bytes;
}

bool InputFile::Open(const std::string& path, ReadAhead read_ahead) {
  Close();
  if (!file_.Open(path)) return false;
  size_ = file_.size();
  read_failed_ = false;
  read_ahead_ = read_ahead == ReadAhead::kOn;
  window_first_ = 1;
  window_size_ = 0;
  return true;
}

void InputFile::Close() {
  reader_.Stop();
  ahead_pending_ = false;
  file_.Close();
  window_size_ = 0;
}

void InputFile::set_chunk_size(size_t bytes) { chunk_size_ = std::max<size_t>(bytes, 1); }

size_t InputFile::ChunkAt(int64_t position) const {
  return static_cast<size_t>(
      std::min<int64_t>(size_ - position + 1, static_cast<int64_t>(chunk_size_)));
}

bool InputFile::Fetch(int64_t position) {
  window_size_ = 0;
  if (!file_.is_open() || read_failed_ || position < 1 || position > size_) return false;
  if (!TakeReadAhead(position)) ReadWindow(position);
  if (read_ahead_ && !ahead_pending_ && window_size_ > 0 &&
      size_ > kReadAheadMinimumWindows * static_cast<int64_t>(chunk_size_))
    StartReadAhead(window_first_ + window_size_);
  return window_size_ > 0;
}

bool InputFile::TakeReadAhead(int64_t position) {
  if (!ahead_pending_) return false;
  if (position < ahead_first_ || position >= ahead_first_ + static_cast<int64_t>(ahead_size_)) {
    DropReadAhead();
    return false;
  }
  // The window's bytes are done with: the chunk after the one pending is asked for into it
  // at once, so that the thread goes from one read to the next without waiting for this one.
  const int64_t next_first = ahead_first_ + static_cast<int64_t>(ahead_size_);
  const size_t next_size = next_first <= size_ ? ChunkAt(next_first) : 0;
  const bool next_pending =
      next_size > 0 && reader_.Start(next_first - 1, window_.Holding(chunk_size_), next_size);
  ahead_pending_ = false;
  const int64_t got = reader_.Wait();
  // A read that failed or came short is made again here, as it would have been without the
  // read-ahead, and fails there as well unless the system failed only for a moment.
  if (got != static_cast<int64_t>(ahead_size_) || file_.CurrentSize() < size_) {
    if (next_pending) reader_.Cancel();
    return false;
  }
  std::swap(window_, ahead_);
  window_first_ = ahead_first_;
  window_size_ = got;
  ahead_first_ = next_first;
  ahead_size_ = next_size;
  ahead_pending_ = next_pending;
  return true;
}

void InputFile::ReadWindow(int64_t position) {
  const size_t want = ChunkAt(position);
  window_first_ = position;
  const int64_t got = file_.ReadAt(position - 1, window_.Holding(chunk_size_), want);
  window_size_ = ReadWhole(got, want) ? got : 0;
}

bool InputFile::ReadWhole(int64_t got, size_t want) {
  // The size is asked after the read: a file rewritten with fewer bytes before it was made
  // shows there, whatever bytes the read found.
  if (got == static_cast<int64_t>(want) && file_.CurrentSize() >= size_) return true;
  read_failed_ = true;
  return false;
}

void InputFile::StartReadAhead(int64_t first) {
  if (first > size_) return;
  // Chunks of whole pages are read from a page boundary on (the bytes before first again),
  // so that each read of the scan copies whole pages (Buffer).
  if (chunk_size_ % kPageSize == 0) first -= (first - 1) % static_cast<int64_t>(kPageSize);
  ahead_first_ = first;
  ahead_size_ = ChunkAt(first);
  ahead_pending_ = reader_.Start(first - 1, ahead_.Holding(chunk_size_), ahead_size_);
}

void InputFile::DropReadAhead() {
  if (!ahead_pending_) return;
  reader_.Cancel();
  ahead_pending_ = false;
}

int InputFile::FetchByteAt(int64_t position) {
  if (!Fetch(position)) return -1;
  return window_.bytes[static_cast<size_t>(position - window_first_)];
}

size_t InputFile::Read(int64_t first, std::span<uint8_t> out) {
  size_t done = 0;
  while (done < out.size()) {
    int64_t position = first + static_cast<int64_t>(done);
    if (!InWindow(position) && !Fetch(position)) break;
    size_t offset = static_cast<size_t>(position - window_first_);
    size_t n = std::min(out.size() - done, static_cast<size_t>(window_size_) - offset);
    std::memcpy(out.data() + done, window_.bytes + offset, n);
    done += n;
  }
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(done), out.end(), uint8_t{0});
  return done;
}

}  // namespace kavu
