// The checks of what kavu-cli writes to standard output: a report, help or version text that
// did not reach its file in full (a full device, a closed descriptor) is a failure said on
// standard error, never an exit status of 0. A closed pipe is left to SIGPIPE, as with cat.
#pragma once

#include <cstdio>
#include <string_view>

namespace kavu {

// Flushes out and tells whether every byte written to it since the last call reached its
// file. When one did not, says so on err ("kavu-cli: cannot write to standard output:
// REASON") and returns false; the failure is then cleared, so that it is said once.
bool FlushStandardOutput(std::FILE* out, std::FILE* err);

// Writes text to out and flushes it, as FlushStandardOutput does; a text larger than out's
// buffer that fails part-way is said with the reason of the write that failed.
bool WriteStandardOutput(std::string_view text, std::FILE* out, std::FILE* err);

}  // namespace kavu
