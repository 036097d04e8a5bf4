// StatusLine (`lblCurFile`): the extraction's status line. It holds the whole text it was
// given; where that is wider than the line, it shows the text shortened in the middle (so
// that both the start of a long path and its file name stay in sight) and the whole text in
// its tooltip.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace kavu::win32 {

class StatusLine {
 public:
  StatusLine() = default;
  // label: the static control; tooltip: the window's tooltip control.
  StatusLine(HWND label, HWND tooltip);

  void SetFullText(std::string_view text);
  const std::string& full_text() const { return full_text_; }
  HWND label() const { return label_; }
  // Shows the text again for the line's present width and font (after a change of DPI).
  void ShowElided();
  // What the tooltip says: the whole text when the line shortens it, else nothing.
  const std::wstring& tip() const { return tip_; }

 private:
  HWND label_ = nullptr;
  HWND tooltip_ = nullptr;
  std::string full_text_;
  std::wstring tip_;
};

// text shortened in the middle with "…" to fit width pixels in dc's font; text itself when
// it fits.
std::wstring ElideMiddle(HDC dc, const std::wstring& text, int width);

}  // namespace kavu::win32
