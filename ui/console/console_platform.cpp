#include "ui/console/console_platform.h"

#ifdef _WIN32
#include <windows.h>
// shellapi.h after windows.h, whose types it uses.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>

#include "files/utf8_path.h"
#else
#include <unistd.h>
#endif

namespace kavu {

#ifdef _WIN32

std::vector<std::string> Utf8Arguments(int, char**) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8FromWide(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

void SetUpStandardStreams() {
  _setmode(_fileno(stdout), _O_BINARY);
  ::SetConsoleOutputCP(CP_UTF8);
}

bool IsTerminal(std::FILE* stream) { return ::_isatty(_fileno(stream)) != 0; }

#else

std::vector<std::string> Utf8Arguments(int argc, char** argv) { return {argv, argv + argc}; }

void SetUpStandardStreams() {}

bool IsTerminal(std::FILE* stream) { return ::isatty(fileno(stream)) == 1; }

#endif

}  // namespace kavu
