#include "ui/console/standard_output.h"

#include <cerrno>
#include <cstring>

namespace kavu {

bool FlushStandardOutput(std::FILE* out, std::FILE* err) {
  errno = 0;
  const bool flushed = std::fflush(out) == 0;
  const int reason = errno;
  if (flushed && std::ferror(out) == 0) return true;
  // A write that failed before the flush left the error flag but no reason behind.
  if (flushed || reason == 0)
    std::fputs("kavu-cli: cannot write to standard output\n", err);
  else
    std::fprintf(err, "kavu-cli: cannot write to standard output: %s\n", std::strerror(reason));
  return false;
}

}  // namespace kavu
