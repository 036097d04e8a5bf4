// Writing a picture as a PNG file through the Windows Imaging Component.
#pragma once

#include <windows.h>

#include <string>

namespace kavu::win32 {

// Writes picture (a bitmap selected into no device context) to path (UTF-8) as a PNG of
// 24-bit colour. Returns false when the file cannot be written; a file it could not finish is
// removed. Initialises COM on the calling thread for the while, when it is not yet.
bool WritePng(const std::string& path, HBITMAP picture);

}  // namespace kavu::win32
