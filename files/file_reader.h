// FileReader: a regular file open for reading at byte offsets: how the input file reaches the
// system. Only a regular file opens (a folder, a named pipe or a device is refused), and
// opening never waits. The size is the file's length when it was opened; a read past what the
// file holds now (another program shortened it) returns fewer bytes, never a signal, and
// CurrentSize tells what it holds now.
// ReadAt may be called on any thread, by one thread at a time (the input's read-ahead reads
// on a thread of its own while the scanner leaves the file alone).
// One implementation per platform: file_reader_posix.cpp, file_reader_win32.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kavu {

class FileReader {
 public:
  FileReader() = default;
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;
  ~FileReader() { Close(); }

  // Opens the file at path (UTF-8) for reading; closes any file open before. Returns false
  // when it can't, and for anything but a regular file.
  bool Open(const std::string& path);
  void Close();
  bool is_open() const { return handle_ != kNoHandle; }
  int64_t size() const { return size_; }
  // The file's length now, or -1 when the system cannot tell. May be called while a read is
  // under way on another thread.
  int64_t CurrentSize() const;

  // Reads up to `size` bytes at offset (0-based) into out. Returns the bytes read, fewer only
  // where the file ends now; -1 when the system fails to read.
  int64_t ReadAt(int64_t offset, uint8_t* out, size_t size);

 private:
  static constexpr intptr_t kNoHandle = -1;
  intptr_t handle_ = kNoHandle;  // a file descriptor, or a Win32 HANDLE
  int64_t size_ = 0;
};

}  // namespace kavu
