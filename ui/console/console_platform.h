// What kavu-cli sets up where Linux and Windows differ: its arguments as UTF-8 strings, and
// standard streams that carry bytes unchanged.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace kavu {

// The program's arguments, argv[0] first, in UTF-8. On Windows they are read as wide strings
// (GetCommandLineW), so that any name works; on Linux they are argv's bytes as they came.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// On Windows: standard output in binary mode (a line ends in CR LF, never CR CR LF) and the
// console showing UTF-8, so that non-ASCII names in messages read right. Nothing on Linux.
void SetUpStandardStreams();

// Whether the stream is a terminal (a console on Windows), where progress and questions go.
bool IsTerminal(std::FILE* stream);

}  // namespace kavu
