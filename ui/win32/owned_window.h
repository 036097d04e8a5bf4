// OwnedWindowProc: the window procedure of a window class whose every window belongs to one
// object of ours, passed as the creation parameter of CreateWindowExW. From WM_NCCREATE on the
// object is kept with the window (GWLP_USERDATA) and knows it (hwnd_), and every message goes
// to its HandleMessage; messages before it, when no object is known yet, go to DefWindowProcW.
// An Owner befriends OwnedWindowProc and has `HWND hwnd_` and
// `LRESULT HandleMessage(UINT, WPARAM, LPARAM)`.
#pragma once

#include <windows.h>

namespace kavu::win32 {

template <typename Owner>
LRESULT CALLBACK OwnedWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* created =
        static_cast<Owner*>(reinterpret_cast<const CREATESTRUCTW*>(lparam)->lpCreateParams);
    created->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
  }
  auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (owner == nullptr) return DefWindowProcW(hwnd, message, wparam, lparam);
  return owner->HandleMessage(message, wparam, lparam);
}

}  // namespace kavu::win32
