#include "ui/console/standard_output.h"

#include <cerrno>
#include <cstring>

namespace kavu {

namespace {

// Says that out lost what was written to it, with the reason when there is one (a write that
// failed before the last flush left the error flag but no reason behind), and clears out's
// error.
bool Lost(std::FILE* out, std::FILE* err, int reason) {
  if (reason == 0)
    std::fputs("kavu-cli: cannot write to standard output\n", err);
  else
    std::fprintf(err, "kavu-cli: cannot write to standard output: %s\n", std::strerror(reason));
  std::clearerr(out);
  return false;
}

}  // namespace

bool FlushStandardOutput(std::FILE* out, std::FILE* err) {
  errno = 0;
  const bool flushed = std::fflush(out) == 0;
  const int reason = errno;
  if (flushed && std::ferror(out) == 0) return true;
  return Lost(out, err, flushed ? 0 : reason);
}

bool WriteStandardOutput(std::string_view text, std::FILE* out, std::FILE* err) {
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), out) != text.size()) {
    const int reason = errno;
    std::fflush(out);  // drops what the buffer still holds
    return Lost(out, err, reason);
  }
  return FlushStandardOutput(out, err);
}

}  // namespace kavu
