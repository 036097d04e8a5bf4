// UTF-8 paths: inside the program every path is a std::string of UTF-8 (on Linux, whatever
// bytes the user gave: a name that is not valid UTF-8 passes through unchanged). These turn
// such a string into the std::filesystem::path of the same file and back, and, on Windows,
// into the wide string that the Win32 calls take.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace kavu {

std::filesystem::path PathFromUtf8(const std::string& utf8);
std::string Utf8FromPath(const std::filesystem::path& path);

// std::fopen of the file at a UTF-8 path (on Windows through _wfopen, so that any name works);
// errno says why when it returns null.
std::FILE* OpenUtf8File(const std::string& utf8, const char* mode);

#ifdef _WIN32
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);
#endif

}  // namespace kavu
