#include "fuzz/memory_file.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace kavu::fuzz {

namespace {

[[noreturn]] void Fail(const char* what) {
  std::perror(what);
  std::abort();
}

}  // namespace

MemoryFile::MemoryFile() : fd_(::memfd_create("kavu-fuzz", MFD_CLOEXEC)) {
  if (fd_ < 0) Fail("memfd_create");
  path_ = "/proc/self/fd/" + std::to_string(fd_);
}

MemoryFile::~MemoryFile() { ::close(fd_); }

void MemoryFile::Assign(std::span<const uint8_t> bytes) {
  if (::ftruncate(fd_, 0) != 0) Fail("ftruncate");
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n <= 0) Fail("pwrite");
    done += static_cast<size_t>(n);
  }
}

std::string MemoryFile::Contents() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) Fail("fstat");
  std::string text(static_cast<size_t>(st.st_size), '\0');
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::pread(fd_, text.data() + done, text.size() - done, static_cast<off_t>(done));
    if (n <= 0) Fail("pread");
    done += static_cast<size_t>(n);
  }
  return text;
}

}  // namespace kavu::fuzz
