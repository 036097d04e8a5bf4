#include "ui/console/console_platform.h"

#ifdef _WIN32
#include <windows.h>
// io.h's _get_osfhandle gives the console handle behind a C stream.
#include <io.h>
#else
#include <unistd.h>
#endif

namespace kavu {

#ifdef _WIN32

// A console answers GetConsoleMode; the NUL device, a file and a pipe do not (whereas
// _isatty is true for any character device, NUL included).
bool IsTerminal(std::FILE* stream) {
  const intptr_t handle = ::_get_osfhandle(_fileno(stream));
  DWORD mode = 0;
  return handle != -1 && ::GetConsoleMode(reinterpret_cast<HANDLE>(handle), &mode) != 0;
}

#else

bool IsTerminal(std::FILE* stream) { return ::isatty(fileno(stream)) == 1; }

#endif

}  // namespace kavu
