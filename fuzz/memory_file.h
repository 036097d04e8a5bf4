// MemoryFile: a file that lives in memory only (a memfd), reachable by a path like any file on
// disk, so that a fuzz target can hand its bytes to the code that opens files by name without
// touching the file system on every run.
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

  // Replaces the whole content with bytes.
  void Assign(std::span<const uint8_t> bytes);
  // The whole content as it is now.
  std::string Contents() const;
  // A path that opens this file: /proc/self/fd/N.
  const std::string& path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace kavu::fuzz
