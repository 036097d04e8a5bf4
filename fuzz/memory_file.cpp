#include "fuzz/memory_file.h"

#include <fcntl.h>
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

const char* Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// KAVU_FUZZ_FILES when it is set (fuzz/run points it at a folder it removes at its end, which
// takes with it the files of a process that ended by a finding), else the tmpfs of shared
// memory when there is one, else the temporary folder.
std::string TemporaryRoot() {
  if (const char* folder = Variable("KAVU_FUZZ_FILES")) return folder;
  if (::access("/dev/shm", W_OK | X_OK) == 0) return "/dev/shm";
  if (const char* folder = Variable("TMPDIR")) return folder;
  return "/tmp";
}

}  // namespace

MemoryFile::MemoryFile() {
  folder_ = TemporaryRoot() + "/kavu-fuzz-XXXXXX";
  if (::mkdtemp(folder_.data()) == nullptr) Fail("mkdtemp");
  path_ = folder_ + "/input";
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd_ < 0) Fail("open");
}

MemoryFile::~MemoryFile() {
  ::close(fd_);
  ::unlink(path_.c_str());
  ::rmdir(folder_.c_str());
}

// Writes over the old content and cuts only what is left of it, so that the pages stay the
// file's and a file that does not shrink costs one system call.
void MemoryFile::Assign(std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n <= 0) Fail("pwrite");
    done += static_cast<size_t>(n);
  }
  if (bytes.size() < size_ && ::ftruncate(fd_, static_cast<off_t>(bytes.size())) != 0)
    Fail("ftruncate");
  size_ = bytes.size();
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
