// MemoryFile: a file that lives in memory only, in a folder of its own under $KAVU_FUZZ_FILES
// when it is set, else on the /dev/shm tmpfs, else in the temporary folder, so that a fuzz
// target can hand its bytes to the code that opens files by name without touching a disk on
// every run. Its path is a plain one on purpose: the targets open and compare it by name on
// every run, and the lookups of a /proc/self/fd link cost a fifth of an extraction.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace kavu::fuzz {

class MemoryFile {
 public:
  MemoryFile();
  ~MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  // Replaces the whole content with bytes. REQUIRES: nothing else changed the file's size since
  // the last Assign.
  void Assign(std::span<const uint8_t> bytes);
  // The whole content as it is now.
  std::string Contents() const;
  const std::string& path() const { return path_; }

 private:
  int fd_ = -1;
  size_t size_ = 0;  // as the last Assign left it
  std::string folder_;
  std::string path_;
};

}  // namespace kavu::fuzz
