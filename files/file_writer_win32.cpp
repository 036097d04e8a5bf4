/*
 * Writes bytes through a Win32 handle stored as an integer: either a file created and owned here,
 * or the process's standard output, which is borrowed. owns_handle_ tells them apart, so closing
 * and cutting leave a borrowed handle alone.
 */
#include <windows.h>

#include <algorithm>

#include "files/file_writer.h"
#include "files/long_path_win32.h"

namespace kavu {

namespace {

HANDLE AsHandle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

bool FileWriter::Create(const std::string& path) {
  Close();
  HANDLE file =
      ::CreateFileW(Win32FilePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                    nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  handle_ = reinterpret_cast<intptr_t>(file);
  owns_handle_ = true;
  return true;
}

void FileWriter::UseStandardOutput() {
  Close();
  handle_ = reinterpret_cast<intptr_t>(::GetStdHandle(STD_OUTPUT_HANDLE));
  owns_handle_ = false;
}

bool FileWriter::Close() {
  const bool closed = !owns_handle_ || ::CloseHandle(AsHandle(handle_)) != 0;
  handle_ = kNoHandle;
  owns_handle_ = false;
  return closed;
}

size_t FileWriter::Write(const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    // WriteFile takes its count as a DWORD, so large data goes out in pieces of at most 1 GiB: 2.5
    // GiB takes three calls.
    const auto want = static_cast<DWORD>(std::min<size_t>(size - done, DWORD{1} << 30));
    DWORD n = 0;
    // Stopping on n == 0 prevents an endless loop; the caller sees a failure as a result below
    // size.
    if (!::WriteFile(AsHandle(handle_), data + done, want, &n, nullptr) || n == 0) break;
    done += n;
  }
  return done;
}

void FileWriter::CutTo(int64_t length) {
  if (!owns_handle_) return;
  LARGE_INTEGER at{};
  at.QuadPart = length;
  if (::SetFilePointerEx(AsHandle(handle_), at, nullptr, FILE_BEGIN))
    ::SetEndOfFile(AsHandle(handle_));
}

}  // namespace kavu
