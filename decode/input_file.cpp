#include "decode/input_file.h"

#include <algorithm>
#include <cstring>

namespace kavu {

bool InputFile::Open(const std::string& path) {
  Close();
  if (!file_.Open(path)) return false;
  size_ = file_.size();
  read_failed_ = false;
  window_first_ = 1;
  window_size_ = 0;
  return true;
}

void InputFile::Close() {
  file_.Close();
  window_size_ = 0;
}

void InputFile::set_chunk_size(size_t bytes) { chunk_size_ = std::max<size_t>(bytes, 1); }

bool InputFile::Fetch(int64_t position) {
  window_size_ = 0;
  if (!file_.is_open() || position < 1 || position > size_) return false;
  if (window_capacity_ != chunk_size_) {
    window_.reset(new uint8_t[chunk_size_]);
    window_capacity_ = chunk_size_;
  }
  window_first_ = position;
  const auto want = static_cast<size_t>(
      std::min<int64_t>(size_ - position + 1, static_cast<int64_t>(chunk_size_)));
  const int64_t got = file_.ReadAt(position - 1, window_.get(), want);
  if (got < 0) read_failed_ = true;
  window_size_ = std::max<int64_t>(got, 0);
  return window_size_ > 0;
}

int InputFile::FetchByteAt(int64_t position) {
  if (!Fetch(position)) return -1;
  return window_.get()[static_cast<size_t>(position - window_first_)];
}

size_t InputFile::Read(int64_t first, std::span<uint8_t> out) {
  size_t done = 0;
  while (done < out.size()) {
    int64_t position = first + static_cast<int64_t>(done);
    if (!InWindow(position) && !Fetch(position)) break;
    size_t offset = static_cast<size_t>(position - window_first_);
    size_t n = std::min(out.size() - done, static_cast<size_t>(window_size_) - offset);
    std::memcpy(out.data() + done, window_.get() + offset, n);
    done += n;
  }
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(done), out.end(), uint8_t{0});
  return done;
}

}  // namespace kavu
