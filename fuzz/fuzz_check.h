// FuzzCheck: an invariant of a fuzz target. A broken one prints what broke and aborts, which
// libFuzzer reports as a crash and saves the input that caused it.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace kavu::fuzz {

[[noreturn]] inline void InvariantBroken(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, condition);
  std::abort();
}

}  // namespace kavu::fuzz

#define FUZZ_CHECK(condition) \
  ((condition) ? (void)0 : ::kavu::fuzz::InvariantBroken(#condition, __FILE__, __LINE__))
