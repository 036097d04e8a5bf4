// kavu-gen: writes a synthetic billing file for tests, demonstrations and benchmarks.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "files/program_arguments.h"
#include "tools/billing_generator.h"
#include "tools/gen_options.h"

namespace {

using namespace kavu::gen;

// Prints to standard error because the billing file itself may be going to standard output. The
// casts to long long make the counts match %lld on platforms where int64_t is a different type.
// Package numbers with a count of zero are left out.
void PrintStats(const GenerationStats& stats) {
  int64_t units = 0;
  for (int64_t count : stats.units_by_first_byte) units += count;
  std::fprintf(stderr,
               "bytes %lld, records %lld (with a time %lld, with an owner number %lld), "
               "filler bytes %lld, blocks %lld, units %lld\npackages:",
               static_cast<long long>(stats.bytes), static_cast<long long>(stats.records),
               static_cast<long long>(stats.records_with_time),
               static_cast<long long>(stats.records_with_owner),
               static_cast<long long>(stats.filler_bytes), static_cast<long long>(stats.blocks),
               static_cast<long long>(units));
  for (int number = 0; number < 256; ++number)
    if (stats.packages[number] != 0)
      std::fprintf(stderr, " %d:%lld", number, static_cast<long long>(stats.packages[number]));
  std::fprintf(stderr, "\n");
}

// Writes the usage text to standard output; false, said on standard error, when it did not
// reach its file in full (a full device, a closed descriptor).
bool PrintUsage() {
  // Cleared so that a value left by an earlier call is not reported as the reason.
  errno = 0;
  // fputs may only fill the buffer, so a full device can first show up at the flush.
  const bool written = std::fputs(kGenUsage, stdout) >= 0 && std::fflush(stdout) == 0;
  if (written && std::ferror(stdout) == 0) return true;
  // Saved before fprintf, which may change errno; if it is still 0, the message ends without a
  // reason.
  const int reason = errno;
  std::fprintf(stderr, "kavu-gen: cannot write to standard output%s%s\n", reason != 0 ? ": " : "",
               reason != 0 ? std::strerror(reason) : "");
  return false;
}

}  // namespace

// The exit status is 2 for a command line that cannot be used, 1 when writing the file or the
// usage text fails, and 0 otherwise.
int main(int argc, char** argv) {
  kavu::SetUpStandardStreams();
  kavu::Utf8Arguments arguments(argc, argv);
  std::string error;
  std::optional<GenOptions> options = ParseGenOptions(arguments.argc(), arguments.argv(), error);
  if (!options) {
    std::fprintf(stderr, "kavu-gen: %s\n%s", error.c_str(), kGenUsage);
    return 2;
  }
  if (options->help) return PrintUsage() ? 0 : 1;
  GenerationStats stats;
  if (!WriteBillingFile(options->output, options->request, stats, error, options->time_gap)) {
    std::fprintf(stderr, "kavu-gen: %s\n", error.c_str());
    return 1;
  }
  if (options->print_stats) PrintStats(stats);
  return 0;
}
