// UTF-8 paths: inside the program every path is a std::string of UTF-8 (on Linux, whatever
// bytes the user gave: a name that is not valid UTF-8 passes through unchanged). These turn
// such a string into the std::filesystem::path of the same file and back, and, on Windows,
// into the wide string that the Win32 calls take.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kavu {

std::filesystem::path PathFromUtf8(const std::string& utf8);
std::string Utf8FromPath(const std::filesystem::path& path);

#ifdef _WIN32
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);
#endif

}  // namespace kavu
