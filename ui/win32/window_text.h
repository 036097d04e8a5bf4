// A window's text in UTF-8: the program's texts are UTF-8, the controls' wide.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace kavu::win32 {

std::string WindowText(HWND window);
void SetWindowTextUtf8(HWND window, std::string_view text);

}  // namespace kavu::win32
