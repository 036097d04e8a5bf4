#include "files/long_path_win32.h"

#include <windows.h>

#include "files/utf8_path.h"

namespace kavu {

namespace {

// A folder's path must leave room for a file name of 8.3 characters within MAX_PATH.
constexpr size_t kLongestClassicPath = MAX_PATH - 12;

// The full path of wide, as the system resolves it; empty when it cannot say.
std::wstring FullPath(const std::wstring& wide) {
  const DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return {};
  std::wstring full(size, L'\0');
  const DWORD length = ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return {};
  full.resize(length);
  return full;
}

}  // namespace

std::wstring Win32FilePath(std::string_view utf8) {
  std::wstring wide = WideFromUtf8(utf8);
  if (wide.size() < kLongestClassicPath || wide.starts_with(LR"(\\?\)") ||
      wide.starts_with(LR"(\\.\)"))
    return wide;
  const std::wstring full = FullPath(wide);
  if (full.starts_with(LR"(\\?\)") || full.starts_with(LR"(\\.\)")) return full;
  if (full.starts_with(LR"(\\)")) return LR"(\\?\UNC\)" + full.substr(2);
  if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\') return LR"(\\?\)" + full;
  return wide;
}

}  // namespace kavu
