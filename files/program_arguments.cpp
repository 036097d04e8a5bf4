/*
 * Gives a console program its arguments as owned UTF-8 strings with a null-terminated pointer
 * array over them, and on Windows prepares the output streams before anything is printed.
 */
#include "files/program_arguments.h"

#ifdef _WIN32
#include <windows.h>
// shellapi.h after windows.h, whose types it uses.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>

#include "files/utf8_path.h"
#endif

namespace kavu {

namespace {

#ifdef _WIN32
std::vector<std::string> ArgumentStrings(int, char**) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8FromWide(wide[i]));
  ::LocalFree(wide);
  return arguments;
}
#else
std::vector<std::string> ArgumentStrings(int argc, char** argv) { return {argv, argv + argc}; }
#endif

}  // namespace

Utf8Arguments::Utf8Arguments(int argc, char** argv) : strings_(ArgumentStrings(argc, argv)) {
  // These pointers lead into the strings' own buffers, so strings_ must not grow or be reassigned
  // afterwards, or argv() would dangle.
  for (std::string& argument : strings_) pointers_.push_back(argument.data());
  pointers_.push_back(nullptr);
}

#ifdef _WIN32
void SetUpStandardStreams() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  ::SetConsoleOutputCP(CP_UTF8);
}
#else
void SetUpStandardStreams() {}
#endif

}  // namespace kavu
