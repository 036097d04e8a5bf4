/*
 * Converts paths between UTF-8 strings and the platform's native form. On Windows each conversion
 * goes through UTF-16 in two calls, one to measure and one to fill; elsewhere the bytes pass
 * through unchanged.
 */
#include "files/utf8_path.h"

#ifdef _WIN32
#include <windows.h>

#include "files/long_path_win32.h"
#endif

namespace kavu {

#ifdef _WIN32

std::wstring WideFromUtf8(std::string_view utf8) {
  // MultiByteToWideChar treats a length of zero as an error, so empty input returns early.
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  // With an explicit size no terminator is needed or counted: the two bytes of "é" give a wide
  // size of 1.
  const int wide_size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(wide_size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), wide_size);
  return wide;
}

std::string Utf8FromWide(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int utf8_size =
      ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(utf8_size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), utf8_size, nullptr, nullptr);
  return utf8;
}

std::filesystem::path PathFromUtf8(const std::string& utf8) { return WideFromUtf8(utf8); }
std::string Utf8FromPath(const std::filesystem::path& path) { return Utf8FromWide(path.native()); }

std::FILE* OpenUtf8File(const std::string& utf8, const char* mode) {
  // Going through Win32FilePath lets a path beyond the classic length limit open too.
  return ::_wfopen(Win32FilePath(utf8).c_str(), WideFromUtf8(mode).c_str());
}

#else

std::filesystem::path PathFromUtf8(const std::string& utf8) { return utf8; }
std::string Utf8FromPath(const std::filesystem::path& path) { return path.native(); }

std::FILE* OpenUtf8File(const std::string& utf8, const char* mode) {
  return std::fopen(utf8.c_str(), mode);
}

#endif

}  // namespace kavu
