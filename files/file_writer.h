// FileWriter: the output file as the system sees it: created or emptied, or standard output;
// written in whole buffers; cut back to a length after a failed write; closed. It knows
// nothing of lines: its caller hands it buffers that end at a line end.
// One implementation per platform: file_writer_posix.cpp, file_writer_win32.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kavu {

class FileWriter {
 public:
  FileWriter() = default;
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;
  ~FileWriter() { Close(); }

  // Creates the file at path (UTF-8), or empties an existing one; closes any file open
  // before. Returns false when it can't.
  bool Create(const std::string& path);
  // Writes to standard output, which stays open after Close. On Windows its bytes go out
  // unchanged (a line feed is not turned into CR LF).
  void UseStandardOutput();
  bool Close();  // false when closing failed
  bool is_open() const { return handle_ != kNoHandle; }

  // Writes the `size` bytes at data. Returns how many reached the file: all of them, or fewer
  // when a write failed.
  size_t Write(const char* data, size_t size);
  // Cuts a file this opened back to its first `length` bytes.
  void CutTo(int64_t length);

 private:
  static constexpr intptr_t kNoHandle = -1;
  intptr_t handle_ = kNoHandle;  // a file descriptor, or a Win32 HANDLE
  bool owns_handle_ = false;
};

}  // namespace kavu
