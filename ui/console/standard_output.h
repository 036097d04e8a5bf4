// The last check of what kavu-cli wrote to standard output: a report, help or version text
// that did not reach its file in full (a full device, a closed descriptor) is a failure said
// on standard error, never an exit status of 0. A closed pipe is left to SIGPIPE, as with cat.
#pragma once

#include <cstdio>

namespace kavu {

// Flushes out and tells whether every byte written to it reached its file. When one did not,
// says so on err ("kavu-cli: cannot write to standard output: REASON") and returns false.
bool FlushStandardOutput(std::FILE* out, std::FILE* err);

}  // namespace kavu
