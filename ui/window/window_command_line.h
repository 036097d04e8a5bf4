// The window program's command line: kavu shows its window and takes no arguments of its
// own, except --help and --version, which print their text and end the program before any
// display is opened (so they work where there is none). Every other argument is left to the
// toolkit (-platform NAME and the like).
#pragma once

#include <cstdio>
#include <optional>

namespace kavu::window {

// When the arguments ask for help or the version: writes the text to out and returns the
// exit status (0, or 1 with a message on err when out cannot be written). Otherwise nothing:
// the window is to be shown.
std::optional<int> AnswerCommandLine(int argc, const char* const* argv, std::FILE* out,
                                     std::FILE* err);

}  // namespace kavu::window
