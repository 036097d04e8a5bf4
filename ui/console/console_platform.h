// Where kavu-cli's console differs between Linux and Windows: whether a standard stream is a
// terminal, where progress and questions go. (Its arguments and standard streams are set up
// by files/program_arguments.h.)
#pragma once

#include <cstdio>

namespace kavu {

// Whether the stream is a terminal: on Windows a console, and not the NUL device, a file or a
// pipe, so that an unattended run's questions are answered by --on-invalid.
bool IsTerminal(std::FILE* stream);

}  // namespace kavu
