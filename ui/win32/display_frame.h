// DisplayFrame: one frame of the display a window is on, the shortest time between two
// repaints of a control that changes many times a second (the progress bars, the status line).
#pragma once

#include <windows.h>

#include <chrono>

namespace kavu::win32 {

// One frame of the display the window is on (its refresh rate; 60 Hz when it does not say).
std::chrono::steady_clock::duration DisplayFrame(HWND window);

}  // namespace kavu::win32
