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
  ahead_pending_ = 0;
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
  if (read_ahead_ && window_size_ > 0 &&
      size_ > kReadAheadMinimumWindows * static_cast<int64_t>(chunk_size_))
    ReadAheadUntil(kChunks - 1);
  return window_size_ > 0;
}

bool InputFile::TakeReadAhead(int64_t position) {
  if (ahead_pending_ == 0) return false;
  Chunk& oldest = AheadChunk(0);
  if (position < oldest.first || position >= oldest.first + static_cast<int64_t>(oldest.size)) {
    DropReadAhead();
    return false;
  }
  // The window's bytes are done with: the chunk after the last pending is asked for into
  // them at once, so that the threads go on reading while this fetch waits.
  std::swap(window_, AheadChunk(ahead_pending_).buffer);
  ReadAheadUntil(kChunks);
  const int64_t got = reader_.Wait();
  // A read that failed or came short is made again here, as it would have been without the
  // read-ahead, and fails there as well unless the system failed only for a moment.
  if (got != static_cast<int64_t>(oldest.size) || file_.CurrentSize() < size_) {
    --ahead_pending_;
    ahead_oldest_ = (ahead_oldest_ + 1) % kChunks;
    DropReadAhead();
    return false;
  }
  std::swap(window_, oldest.buffer);
  window_first_ = oldest.first;
  window_size_ = got;
  --ahead_pending_;
  ahead_oldest_ = (ahead_oldest_ + 1) % kChunks;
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

bool InputFile::StillWhole() {
  if (!read_failed_ && file_.CurrentSize() < size_) read_failed_ = true;
  return !read_failed_;
}

void InputFile::ReadAheadUntil(int pending) {
  while (ahead_pending_ < pending) {
    int64_t first = window_first_ + window_size_;
    if (ahead_pending_ > 0) {
      const Chunk& last = AheadChunk(ahead_pending_ - 1);
      first = last.first + static_cast<int64_t>(last.size);
    } else if (chunk_size_ % kPageSize == 0) {
      // Chunks of whole pages are read from a page boundary on (the bytes before first
      // again), so that each read of the scan copies whole pages (Buffer).
      first -= (first - 1) % static_cast<int64_t>(kPageSize);
    }
    if (first > size_) return;
    Chunk& chunk = AheadChunk(ahead_pending_);
    chunk.first = first;
    chunk.size = ChunkAt(first);
    if (!reader_.Start(first - 1, chunk.buffer.Holding(chunk_size_), chunk.size)) return;
    ++ahead_pending_;
  }
}

void InputFile::DropReadAhead() {
  if (ahead_pending_ == 0) return;
  reader_.Cancel();
  ahead_pending_ = 0;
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
