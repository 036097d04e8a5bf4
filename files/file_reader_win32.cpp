/*
 * Keeps a disk file's HANDLE in handle_, as an integer, and reads it at explicit offsets. ReadAt
 * gives each ReadFile call its own position and loops until the request is filled or the file
 * ends.
 */
#include <windows.h>

#include <algorithm>

#include "files/file_reader.h"
#include "files/long_path_win32.h"

namespace kavu {

namespace {

HANDLE AsHandle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

bool FileReader::Open(const std::string& path) {
  Close();
  // FILE_SHARE_DELETE: another program may delete or replace the file during a run, as on
  // Linux; the bytes read so far stand.
  HANDLE file = ::CreateFileW(Win32FilePath(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  // A folder ends here too: CreateFileW opens one only with FILE_FLAG_BACKUP_SEMANTICS.
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER length{};
  if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileSizeEx(file, &length)) {
    ::CloseHandle(file);
    return false;
  }
  handle_ = reinterpret_cast<intptr_t>(file);
  size_ = length.QuadPart;
  return true;
}

void FileReader::Close() {
  if (handle_ != kNoHandle) ::CloseHandle(AsHandle(handle_));
  handle_ = kNoHandle;
  size_ = 0;
}

int64_t FileReader::CurrentSize() const {
  LARGE_INTEGER length{};
  if (!::GetFileSizeEx(AsHandle(handle_), &length)) return -1;
  return length.QuadPart;
}

int64_t FileReader::ReadAt(int64_t offset, uint8_t* out, size_t size) {
  size_t got = 0;
  while (got < size) {
    const int64_t at = offset + static_cast<int64_t>(got);
    // Carries the 64-bit position in two halves: 5 GiB gives Offset 0x40000000 and OffsetHigh 1.
    // The handle was opened without FILE_FLAG_OVERLAPPED, so ReadFile still returns only when the
    // read is done.
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    // ReadFile counts in a DWORD, so a larger request is split: 3 GiB takes at least three calls.
    const auto want = static_cast<DWORD>(std::min<size_t>(size - got, DWORD{1} << 30));
    DWORD n = 0;
    if (!::ReadFile(AsHandle(handle_), out + got, want, &n, &where)) {
      // With an OVERLAPPED position, a read starting at the file's end fails with this error
      // instead of returning 0 bytes.
      if (::GetLastError() == ERROR_HANDLE_EOF) break;
      return -1;
    }
    if (n == 0) break;
    got += n;
  }
  return static_cast<int64_t>(got);
}

}  // namespace kavu
