/*
 * Turns the command line into a GenOptions, and an argument it cannot use into an error text.
 * ParseGenOptions walks the arguments once: flags are handled first, and whatever is left takes
 * the next argument as its value. The number parsers report bad input only as an empty optional,
 * so the wording of the message stays with ParseGenOptions. The first error ends the parse.
 */
#include "tools/gen_options.h"

#include <charconv>
#include <limits>
#include <string_view>

namespace kavu::gen {

const char kGenUsage[] =
    "usage: kavu-gen (--bytes N[K|M|G] | --records N) [--seed S] [--short]\n"
    "                [--gap AFTER,HOURS] [-o FILE] [--stats]\n"
    "\n"
    "Writes a synthetic billing file: call records with and without owner numbers and\n"
    "times, every known package, and fillers, blocks and units between the records.\n"
    "The same seed always gives the same bytes.\n"
    "  --bytes N    exactly N bytes (K, M, G: times 1024, 1024^2, 1024^3)\n"
    "  --records N  exactly N call records\n"
    "  --seed S     the seed (default 1)\n"
    "  --short      short records only (a time and a called number), nothing between them\n"
    "  --gap AFTER,HOURS\n"
    "               calls in time order from 2024-03-04 00:00:00 (seconds apart by day,\n"
    "               minutes by night), and after AFTER records none for HOURS hours\n"
    "  -o FILE      the output file (default -: standard output)\n"
    "  --stats      print what the file holds to standard error\n";

namespace {

template <typename Number>
std::optional<Number> ParseWhole(std::string_view text) {
  // from_chars stops at the first character that does not fit, so the end pointer must reach the
  // end of the text: "12x" is refused, as are a leading space or plus sign and a number too large
  // for the type.
  Number value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<TimeGap> ParseTimeGap(const std::string& text) {
  const size_t comma = text.find(',');
  if (comma == std::string::npos) return std::nullopt;
  std::optional<int64_t> after = ParseWhole<int64_t>(std::string_view(text).substr(0, comma));
  // Only the first comma splits, so in "1,2,3" this part is "2,3" and is refused.
  std::optional<int64_t> hours = ParseWhole<int64_t>(std::string_view(text).substr(comma + 1));
  // At most about a century: the dates of package 100 end with 2099.
  if (!after || !hours || *after < 0 || *hours < 1 || *hours > 24 * 365 * 70) return std::nullopt;
  return TimeGap{*after, *hours};
}

std::optional<int64_t> ParseByteCount(const std::string& text) {
  std::string_view digits = text;
  int shift = 0;
  if (!digits.empty()) {
    switch (digits.back()) {
      case 'K':
      case 'k':
        shift = 10;
        break;
      case 'M':
      case 'm':
        shift = 20;
        break;
      case 'G':
      case 'g':
        shift = 30;
        break;
      default:
        break;
    }
    // A lone "K" leaves no digits here, which ParseWhole refuses.
    if (shift != 0) digits.remove_suffix(1);
  }
  std::optional<int64_t> value = ParseWhole<int64_t>(digits);
  // The limit is shifted down and compared before the value is shifted up, so the multiplication
  // cannot overflow: with G the largest number accepted is 8589934591.
  if (!value || *value < 0 || *value > (std::numeric_limits<int64_t>::max() >> shift))
    return std::nullopt;
  // "64K" becomes 64 << 10, which is 65536.
  return *value << shift;
}

std::optional<GenOptions> ParseGenOptions(int argc, char** argv, std::string& error) {
  GenOptions options;
  bool limit_given = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Help returns at once, so it needs neither --bytes nor --records, but an error in an earlier
    // argument still comes first.
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      return options;
    }
    if (arg == "--stats") {
      options.print_stats = true;
      continue;
    }
    if (arg == "--short") {
      options.request.short_records = true;
      continue;
    }
    // The flags without a value have all been handled above, so from here on an argument must have
    // another one after it.
    if (i + 1 >= argc) {
      error = arg.starts_with("-") ? "option " + arg + " needs a value"
                                   : "unexpected argument '" + arg + "'";
      return std::nullopt;
    }
    const std::string value = argv[++i];
    if (arg == "--bytes" || arg == "--records") {
      // Refuses a repeated --bytes as well as a mix of the two; other options may be repeated, and
      // the last one counts.
      if (limit_given) {
        error = "give one of --bytes and --records";
        return std::nullopt;
      }
      limit_given = true;
      std::optional<int64_t> amount =
          arg == "--bytes" ? ParseByteCount(value) : ParseWhole<int64_t>(value);
      // ParseWhole accepts a minus sign for the signed type, so a negative record count has to be
      // caught here; zero is accepted.
      if (!amount || *amount < 0) {
        error = "bad " + arg + " '" + value + "'";
        return std::nullopt;
      }
      options.request.limit =
          arg == "--bytes" ? GenerationRequest::Limit::kBytes : GenerationRequest::Limit::kRecords;
      options.request.amount = *amount;
    } else if (arg == "--seed") {
      // Parsed as unsigned, so the full 64-bit range is open and "-1" is refused.
      std::optional<uint64_t> seed = ParseWhole<uint64_t>(value);
      if (!seed) {
        error = "bad --seed '" + value + "'";
        return std::nullopt;
      }
      options.request.seed = *seed;
    } else if (arg == "--gap") {
      options.time_gap = ParseTimeGap(value);
      if (!options.time_gap) {
        error = "bad --gap '" + value + "': give AFTER,HOURS, such as 1500,5";
        return std::nullopt;
      }
    } else if (arg == "-o") {
      options.output = value;
    } else {
      error = "unknown option '" + arg + "'";
      return std::nullopt;
    }
  }
  if (!limit_given) {
    error = "give --bytes or --records";
    return std::nullopt;
  }
  return options;
}

}  // namespace kavu::gen
