/*
 * Reads and writes window texts through the wide Win32 calls, converting at this boundary.
 */
#include "ui/win32/window_text.h"

#include "files/utf8_path.h"

namespace kavu::win32 {

std::string WindowText(HWND window) {
  // One extra place for the terminating null, which GetWindowTextW leaves out of its result: "abc"
  // needs 4 and is cut back to 3.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return Utf8FromWide(text);
}

void SetWindowTextUtf8(HWND window, std::string_view text) {
  SetWindowTextW(window, WideFromUtf8(text).c_str());
}

}  // namespace kavu::win32
