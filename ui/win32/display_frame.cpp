/*
 * Turns the refresh rate reported for the window's device context into a duration: 60 Hz gives
 * about 16.7 ms, 144 Hz about 6.9.
 */
#include "ui/win32/display_frame.h"

namespace kavu::win32 {

std::chrono::steady_clock::duration DisplayFrame(HWND window) {
  HDC dc = GetDC(window);
  const int hertz = GetDeviceCaps(dc, VREFRESH);
  ReleaseDC(window, dc);
  const int rate = hertz > 1 ? hertz : 60;  // 0 and 1 stand for the hardware's default
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(1.0 / rate));
}

}  // namespace kavu::win32
