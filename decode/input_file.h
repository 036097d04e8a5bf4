// InputFile: a billing file open for reading bytes at 1-based positions, through one large
// read-ahead window, so that the scanner never makes a system call per byte or per record.
// A file opened for Access::kMapped is mapped into memory a window at a time instead.
//
// Positions and sizes are 64-bit: files beyond 2 GiB (and sparse files beyond 4 GiB) work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace kavu {

class InputFile {
 public:
  static constexpr size_t kDefaultChunkSize = size_t{1} << 20;
  // A multiple of the page size, as a mapping's offset must be. Smaller windows cost more in
  // mapping than they save.
  static constexpr size_t kMappedWindowSize = size_t{8} << 20;

  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile() { Close(); }

  // How the bytes reach the window. kChunks copies each chunk from the system. kMapped maps
  // kMappedWindowSize bytes at a multiple of that size instead, which costs no copy, for a
  // scan that looks at most of the file's bytes but copies few of them; a window that cannot
  // be mapped is read as a chunk. While a window is mapped, another program that shortens the
  // file below it ends this one (SIGBUS) when the scan reaches the part cut off.
  enum class Access { kChunks, kMapped };

  // Opens path for reading; closes any file open before. Returns false when it can't, and
  // for anything but a regular file (a folder, a named pipe, a device).
  bool Open(const std::string& path, Access access = Access::kChunks);
  void Close();
  bool is_open() const { return fd_ >= 0; }

  // The file's length as it was when it was opened.
  int64_t size() const { return size_; }

  // Bytes fetched by one read-ahead. Takes effect at the next fetch. REQUIRES: bytes >= 1.
  void set_chunk_size(size_t bytes);

  // The byte at position (1-based), or -1 when position lies outside the file.
  int ByteAt(int64_t position) {
    if (InWindow(position)) return window_bytes_[static_cast<size_t>(position - window_first_)];
    return FetchByteAt(position);
  }

  // The bytes from position on that the read-ahead window holds, fetching them when position
  // lies outside it: at least one byte, or none when position lies outside the file. The view
  // is valid until the next call of a member function.
  std::span<const uint8_t> BytesFrom(int64_t position) {
    if (!InWindow(position) && !Fetch(position)) return {};
    const auto offset = static_cast<size_t>(position - window_first_);
    return {window_bytes_ + offset, static_cast<size_t>(window_size_) - offset};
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

  // Maps the window that holds position; false when it can't.
  bool MapWindow(int64_t position);
  void Unmap();

  int fd_ = -1;
  int64_t size_ = 0;
  size_t chunk_size_ = kDefaultChunkSize;
  Access access_ = Access::kChunks;
  const uint8_t* mapped_ = nullptr;  // the window, when it is mapped
  size_t mapped_length_ = 0;
  std::unique_ptr<uint8_t[]> window_;
  const uint8_t* window_bytes_ = nullptr;  // window_, or mapped_
  size_t window_capacity_ = 0;
  int64_t window_first_ = 1;  // position of window_bytes_[0]
  int64_t window_size_ = 0;   // bytes valid in window_bytes_
};

}  // namespace kavu
