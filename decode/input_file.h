// InputFile: a billing file open for reading bytes at 1-based positions, through one large
// read-ahead window, so that the scanner never makes a system call per byte or per record.
// The window is a copy: another program that shortens, empties, replaces or deletes the file
// during a scan takes away only bytes not yet read, which read as past the end of the file
// (the size stays the one taken at Open), and a read that fails is remembered.
//
// Positions and sizes are 64-bit: files beyond 2 GiB (and sparse files beyond 4 GiB) work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "files/file_reader.h"

namespace kavu {

class InputFile {
 public:
  static constexpr size_t kDefaultChunkSize = size_t{1} << 20;

  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile() { Close(); }

  // Opens path (UTF-8) for reading; closes any file open before. Returns false when it
  // can't, and for anything but a regular file (a folder, a named pipe, a device).
  bool Open(const std::string& path);
  void Close();
  bool is_open() const { return file_.is_open(); }

  // The file's length as it was when it was opened.
  int64_t size() const { return size_; }
  // True once the system failed to read the file (not when the file had become shorter).
  bool read_failed() const { return read_failed_; }

  // Bytes fetched by one read-ahead. Takes effect at the next fetch. REQUIRES: bytes >= 1.
  void set_chunk_size(size_t bytes);

  // The byte at position (1-based), or -1 when position lies outside the file.
  int ByteAt(int64_t position) {
    if (InWindow(position)) return window_.get()[static_cast<size_t>(position - window_first_)];
    return FetchByteAt(position);
  }

  // The bytes from position on that the read-ahead window holds, fetching them when position
  // lies outside it: at least one byte, or none when position lies outside the file. The view
  // is valid until the next call of a member function.
  std::span<const uint8_t> BytesFrom(int64_t position) {
    if (!InWindow(position) && !Fetch(position)) return {};
    const auto offset = static_cast<size_t>(position - window_first_);
    return {window_.get() + offset, static_cast<size_t>(window_size_) - offset};
  }

  // Copies the bytes at first .. first + out.size() - 1 into out and returns how many
  // existed; the rest of out is set to 0.
  size_t Read(int64_t first, std::span<uint8_t> out);

 private:
  bool InWindow(int64_t position) const {
    return position >= window_first_ && position < window_first_ + window_size_;
  }
  int FetchByteAt(int64_t position);
  // Fills the window from position on; false when nothing lies there.
  bool Fetch(int64_t position);

  FileReader file_;
  int64_t size_ = 0;
  bool read_failed_ = false;
  size_t chunk_size_ = kDefaultChunkSize;
  std::unique_ptr<uint8_t[]> window_;
  size_t window_capacity_ = 0;
  int64_t window_first_ = 1;  // position of window_[0]
  int64_t window_size_ = 0;   // bytes valid in window_
};

}  // namespace kavu
