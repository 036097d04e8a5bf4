#include "decode/input_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kavu {

bool InputFile::Open(const std::string& path, Access access) {
  Close();
  // O_NONBLOCK: opening a named pipe must not wait for a writer; only a regular file has
  // bytes at positions.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  size_ = st.st_size;
  window_first_ = 1;
  window_size_ = 0;
#ifdef POSIX_FADV_SEQUENTIAL
  ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
  access_ = access;
  return true;
}

void InputFile::Close() {
  Unmap();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  window_size_ = 0;
}

void InputFile::Unmap() {
  if (mapped_ != nullptr) ::munmap(const_cast<uint8_t*>(mapped_), mapped_length_);
  mapped_ = nullptr;
}

bool InputFile::MapWindow(int64_t position) {
  constexpr auto kWindow = static_cast<int64_t>(kMappedWindowSize);
  const int64_t offset = (position - 1) / kWindow * kWindow;
  const auto length = static_cast<size_t>(std::min(kWindow, size_ - offset));
  void* map = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd_, static_cast<off_t>(offset));
  if (map == MAP_FAILED) return false;
  mapped_ = static_cast<const uint8_t*>(map);
  mapped_length_ = length;
  window_bytes_ = mapped_;
  window_first_ = offset + 1;
  window_size_ = static_cast<int64_t>(length);
  return true;
}

void InputFile::set_chunk_size(size_t bytes) { chunk_size_ = std::max<size_t>(bytes, 1); }

bool InputFile::Fetch(int64_t position) {
  window_size_ = 0;
  if (fd_ < 0 || position < 1 || position > size_) return false;
  Unmap();
  if (access_ == Access::kMapped && MapWindow(position)) return true;
  if (window_capacity_ != chunk_size_) {
    window_.reset(new uint8_t[chunk_size_]);
    window_capacity_ = chunk_size_;
  }
  window_bytes_ = window_.get();
  window_first_ = position;
  size_t want = static_cast<size_t>(
      std::min<int64_t>(size_ - position + 1, static_cast<int64_t>(chunk_size_)));
  size_t got = 0;
  while (got < want) {
    ssize_t n = ::pread(fd_, window_.get() + got, want - got,
                        static_cast<off_t>(position - 1 + static_cast<int64_t>(got)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the file shrank or a read failed: what was read stands
    got += static_cast<size_t>(n);
  }
  window_size_ = static_cast<int64_t>(got);
  return got > 0;
}

int InputFile::FetchByteAt(int64_t position) {
  if (!Fetch(position)) return -1;
  return window_bytes_[static_cast<size_t>(position - window_first_)];
}

size_t InputFile::Read(int64_t first, std::span<uint8_t> out) {
  size_t done = 0;
  while (done < out.size()) {
    int64_t position = first + static_cast<int64_t>(done);
    if (!InWindow(position) && !Fetch(position)) break;
    size_t offset = static_cast<size_t>(position - window_first_);
    size_t n = std::min(out.size() - done, static_cast<size_t>(window_size_) - offset);
    std::memcpy(out.data() + done, window_bytes_ + offset, n);
    done += n;
  }
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(done), out.end(), uint8_t{0});
  return done;
}

}  // namespace kavu
