// The kavu-gen command line:
//   kavu-gen (--bytes N[K|M|G] | --records N) [--seed S] [--short] [--gap AFTER,HOURS] [-o FILE]
//            [--stats]
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tools/billing_generator.h"

namespace kavu::gen {

struct GenOptions {
  bool help = false;
  GenerationRequest request;
  std::optional<TimeGap> time_gap;  // --gap
  std::string output = "-";         // -o; "-" is standard output
  bool print_stats = false;         // --stats: what the file holds, on standard error
};

// Parses argv; on a usage error returns nothing and sets error to what is wrong.
std::optional<GenOptions> ParseGenOptions(int argc, char** argv, std::string& error);

// A byte count with an optional binary suffix: "300", "64K", "512M", "2G" (K = 1024).
// Nothing when malformed or too large.
std::optional<int64_t> ParseByteCount(const std::string& text);

// "AFTER,HOURS" of --gap: two whole numbers, HOURS at least 1; nothing when malformed.
std::optional<TimeGap> ParseTimeGap(const std::string& text);

extern const char kGenUsage[];

}  // namespace kavu::gen
