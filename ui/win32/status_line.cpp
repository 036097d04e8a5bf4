/*
 * Fits a UTF-8 text into a static control by cutting out its middle, and keeps the control's
 * tooltip in step. ShowElided starts from the full text each time, so a wider line or a smaller
 * font brings back characters that were cut before. The constructor registers the label as a tool
 * first; later updates address that same tool by its parent window and ID.
 */
#include "ui/win32/status_line.h"

#include <commctrl.h>

#include <utility>

#include "files/utf8_path.h"

namespace kavu::win32 {

namespace {

constexpr wchar_t kEllipsis = L'\u2026';

int TextWidth(HDC dc, const std::wstring& text) {
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// The head gets the odd character: for kept 5 the result is the first 3 characters, the ellipsis
// and the last 2; for kept 0 it is the ellipsis alone.
std::wstring KeepEnds(const std::wstring& text, size_t kept) {
  const size_t head = (kept + 1) / 2, tail = kept / 2;
  return text.substr(0, head) + kEllipsis + text.substr(text.size() - tail);
}

}  // namespace

std::wstring ElideMiddle(HDC dc, const std::wstring& text, int width) {
  if (TextWidth(dc, text) <= width) return text;
  size_t low = 0, high = text.size();  // the most characters kept that still fit
  while (low < high) {
    // Rounding up makes middle greater than low, so that low = middle moves on; with low 3 and
    // high 4, rounding down would try 3 for ever.
    const size_t middle = (low + high + 1) / 2;
    if (TextWidth(dc, KeepEnds(text, middle)) <= width)
      low = middle;
    else
      high = middle - 1;
  }
  return KeepEnds(text, low);
}

StatusLine::StatusLine(HWND label, HWND tooltip) : label_(label), tooltip_(tooltip) {
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = GetParent(label_);
  tool.uId = reinterpret_cast<UINT_PTR>(label_);
  tool.lpszText = const_cast<wchar_t*>(L"");
  SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void StatusLine::SetFullText(std::string_view text) {
  full_text_ = text;
  ShowElided();
}

void StatusLine::ShowElided() {
  const std::wstring full = WideFromUtf8(full_text_);
  RECT box{};
  GetClientRect(label_, &box);
  HDC dc = GetDC(label_);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(label_, WM_GETFONT, 0, 0)));
  const std::wstring shown = ElideMiddle(dc, full, box.right - box.left);
  SelectObject(dc, old);
  ReleaseDC(label_, dc);
  SetWindowTextW(label_, shown.c_str());
  std::wstring tip = shown == full ? std::wstring() : full;
  if (tip == tip_) return;  // the tooltip already says it
  tip_ = std::move(tip);
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = GetParent(label_);
  tool.uId = reinterpret_cast<UINT_PTR>(label_);
  tool.lpszText = tip_.data();
  SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  SendMessageW(tooltip_, TTM_ACTIVATE, tip_.empty() ? FALSE : TRUE, 0);
}

}  // namespace kavu::win32
