/*
 * Turns the command line into a CliOptions value, or into an error message and no options, and
 * writes the help text. ParseCliOptions takes the command from the first argument and walks the
 * rest from left to right; an option with a value moves the loop's index past it, so that the
 * value is not read as an argument of its own. The arguments of traffic go to a parser of their
 * own. Checks that involve several options wait until the loop is done, which lets options and
 * FILEs come in any order. The help reads its slots, thread limit and formats from the program's
 * own tables and constants.
 */
#include "ui/console/cli_options.h"

#include <charconv>
#include <string>
#include <string_view>

#include "extract/parallel_decoder.h"
#include "outputs/call_output.h"
#include "outputs/print_options.h"
#include "program/field_list.h"

namespace kavu {

namespace {

// The widest line of the field list.
constexpr size_t kFieldListWidth = 83;

// "1,2,3,4,5,6,7,8,11": the slots checked when the window opens.
std::string DefaultFieldList() {
  std::string list;
  // Read from kPrintOptions and not written out, so that the help follows when a slot's
  // checked_at_start changes.
  for (const PrintOption& option : kPrintOptions) {
    if (!option.checked_at_start) continue;
    if (!list.empty()) list += ',';
    list += std::to_string(option.slot);
  }
  return list;
}

// "Fields: 0 Serial Number, 1 Date, ...", wrapped at kFieldListWidth with an indent of two.
std::string FieldList() {
  std::string text = "Fields:";
  // Index in text of the current line's first character; text.size() - line_start is the length of
  // the line so far.
  size_t line_start = 0;
  for (size_t i = 0; i < kPrintOptions.size(); ++i) {
    std::string item = std::to_string(kPrintOptions[i].slot) + ' ';
    item += kPrintOptions[i].caption;
    if (i + 1 < kPrintOptions.size()) item += ',';
    // The 1 is the space put before the item, and the item's comma is already in its size. On a
    // line of 70 characters an item of 12 makes 83 and stays, while one of 13 makes 84 and moves
    // down. Items are not split, so one wider than the limit would still stand whole on its line.
    if (text.size() - line_start + 1 + item.size() > kFieldListWidth) {
      // This space and the one added before each item make up the indent of two. line_start then
      // points at the first of them, just past the line break, so the indent counts towards the
      // width.
      text += "\n ";
      line_start = text.size() - 1;
    }
    text += ' ';
    text += item;
  }
  return text + '\n';
}

// One argument of `traffic` at argv[i] (its value, when it takes one, at argv[i + 1]): a
// FILE, --bucket or --format. Returns false with error set on a usage error.
bool ParseTrafficArgument(int argc, char** argv, int& i, CliOptions& options, std::string& error) {
  const std::string arg = argv[i];
  if (arg != "--bucket" && arg != "--format") {
    // The size test lets a lone "-" through as a FILE; an empty argument is one too.
    if (arg.size() > 1 && arg[0] == '-') {
      error = "unknown option '" + arg + "'";
      return false;
    }
    options.files.push_back(arg);
    return true;
  }
  // Only the two options that take a value get here. What follows is taken as the value whatever
  // it looks like: "--bucket --format" hands "--format" to ParseBucketName.
  if (i + 1 >= argc) {
    error = "option " + arg + " needs a value";
    return false;
  }
  // i is the caller's loop index, so this step keeps the loop from reading the value again.
  const std::string_view value = argv[++i];
  if (arg == "--bucket") {
    // Stored before it is tested; on a bad name the caller gives up the whole CliOptions, so the
    // empty value goes no further.
    options.traffic_bucket = ParseBucketName(value);
    if (!options.traffic_bucket)
      error = "--bucket takes 1m, 5m, 15m, 1h or 1d, not '" + std::string(value) + "'";
    return options.traffic_bucket.has_value();
  }
  if (value == "text") {
    options.traffic_format = TrafficFormat::kText;
  } else if (value == "csv") {
    options.traffic_format = TrafficFormat::kCsv;
  } else if (value == "json") {
    options.traffic_format = TrafficFormat::kJson;
  } else {
    error = "--format takes text, csv or json, not '" + std::string(value) + "'";
    return false;
  }
  return true;
}

// The --format lines of extract: the formats of this build.
std::string FormatHelp() {
  // Left without a line break at its end, because both returns below carry on the same sentence.
  const std::string csv =
      "  --format      text (default; the lines above), csv (RFC 4180, a header row,\n"
      "                UTF-8)";
  if (!IsFormatBuiltIn(OutputFormat::kSqlite))
    return csv + " or jsonl (a JSON object per call and line, UTF-8)\n";
  return csv +
         ", jsonl (a JSON object per call and line, UTF-8) or sqlite\n"
         "                (tables calls and files in the database -o FILE.db; needs -o)\n";
}

}  // namespace

std::string CliUsage() {
  // Slots count from 0, so the last one is one less than their number.
  const std::string last_slot = std::to_string(kPrintOptionCount - 1);
  return "usage: kavu-cli extract [-o OUT] [-f FIELDS] [--on-invalid continue|stop]\n"
         "                        [--format FORMAT] [--since T] [--until T] [-j N]\n"
         "                        [--calling PREFIX] [--called PREFIX] [-q] [-r] FILE...\n"
         "       kavu-cli analyse FILE\n"
         "       kavu-cli traffic FILE [--bucket 1m|5m|15m|1h|1d] [--format text|csv|json]\n"
         "       kavu-cli --help | --version\n"
         "\n"
         "extract  writes one comma-separated line per call of the billing FILEs to OUT\n"
         "         (standard output when OUT is - or absent)\n"
         "  -f FIELDS     slot numbers 0.." +
         last_slot +
         " separated by commas, 'all' or 'none';\n"
         "                default " +
         DefaultFieldList() +
         "\n"
         "  --on-invalid  answer to 'continue with other files?' when standard input is\n"
         "                not a terminal: continue (default) or stop\n"
         "  -j N          decode on N threads, 1 to " +
         std::to_string(kMaxWorkers) + "; default one per core, at most " +
         std::to_string(kMaxWorkers) + "\n" + FormatHelp() +
         "  --since T, --until T\n"
         "                only the calls from T on / before T (T: YYYY-MM-DD or\n"
         "                'YYYY-MM-DD HH:MM:SS'); serial numbers count the calls written\n"
         "  --calling PREFIX, --called PREFIX\n"
         "                only the calls whose calling / called number starts with PREFIX\n"
         "  -q, --quiet   no summary and no progress; faults and questions still show\n"
         "  -r, --recursive\n"
         "                a FILE that is a folder stands for its files sorted by name;\n"
         "                -r takes in its sub-folders too\n"
         "analyse  prints the first and last call, the record count and the size of FILE\n"
         "traffic  prints the calls and their total duration per time bucket of FILE, then\n"
         "         the runs of buckets without a call and the longest time without one\n"
         "  --bucket      1m, 5m, 15m, 1h or 1d, for at most 500,000 buckets; default: the\n"
         "                smallest that gives at most 400 buckets over the calls, else 1d\n"
         "  --format      text (default), csv (the buckets) or json\n"
         "\n" +
         FieldList() +
         "Exit status: 0 all files read without rejection or failure, 1 otherwise, 2 usage.\n";
}

// Writes error only when it returns nullopt and does not clear it on success, so a caller has to
// test the result and not the text. An option given twice keeps its last value, while FILEs add up
// in the order given.
std::optional<CliOptions> ParseCliOptions(int argc, char** argv, std::string& error) {
  CliOptions options;
  if (argc < 2) {
    error = "no command given";
    return std::nullopt;
  }
  const std::string command = argv[1];
  // Returns with the command CliOptions starts with. Arguments after this one are not looked at,
  // nor are those after --version.
  if (command == "--help" || command == "-h") return options;
  if (command == "--version") {
    options.command = CliOptions::Command::kVersion;
    return options;
  }
  if (command == "extract") {
    options.command = CliOptions::Command::kExtract;
  } else if (command == "analyse") {
    options.command = CliOptions::Command::kAnalyse;
  } else if (command == "traffic") {
    options.command = CliOptions::Command::kTraffic;
  } else {
    error = "unknown command '" + command + "'";
    return std::nullopt;
  }

  bool only_files = false;  // after "--", every argument is a FILE, whatever its first byte
  for (int i = 2; i < argc; ++i) {
    // Only the first "--" is dropped: "-- -- -x" gives the FILEs "--" and "-x". A "--" that stands
    // as an option's value does not get here, since the option has already taken it.
    if (!only_files && std::string_view(argv[i]) == "--") {
      only_files = true;
      continue;
    }
    if (only_files) {
      options.files.push_back(argv[i]);
      continue;
    }
    // Comes before the general options, so that extract's options, such as -o or -q, are unknown
    // to traffic.
    if (options.command == CliOptions::Command::kTraffic) {
      if (!ParseTrafficArgument(argc, argv, i, options, error)) return std::nullopt;
      continue;
    }
    const std::string arg = argv[i];
    // Takes the next argument and moves i on, so a branch may call it only once per option. Null
    // means that error is already set and the branch just has to return. The value may begin with
    // a dash: "-o -q" names the output "-q".
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) {
        error = "option " + arg + " needs a value";
        return nullptr;
      }
      return argv[++i];
    };
    // For analyse every argument is a FILE, even one that begins with a dash. With traffic handled
    // above, the branches below therefore see extract's options only. For extract, an empty
    // argument and a lone "-" are FILEs as well.
    if (options.command == CliOptions::Command::kAnalyse || arg.empty() || arg[0] != '-' ||
        arg == "-") {
      options.files.push_back(arg);
    } else if (arg == "-o") {
      const char* v = value();
      if (!v) return std::nullopt;
      options.output = v;
    } else if (arg == "-f") {
      const char* v = value();
      if (!v) return std::nullopt;
      auto fields = ParseFieldList(v);
      if (!fields) {
        error = std::string("bad field list '") + v + "'";
        return std::nullopt;
      }
      options.fields = *fields;
    } else if (arg == "--on-invalid") {
      const char* v = value();
      if (!v) return std::nullopt;
      if (std::string_view(v) == "continue") {
        options.on_invalid = Answer::kYes;
      } else if (std::string_view(v) == "stop") {
        options.on_invalid = Answer::kNo;
      } else {
        error = std::string("--on-invalid takes continue or stop, not '") + v + "'";
        return std::nullopt;
      }
    } else if (arg == "--read-chunk") {
      const char* v = value();
      if (!v) return std::nullopt;
      std::string_view text(v);
      // from_chars stops at the first character that is not a digit without calling it an error,
      // so "64k" reads as 64 and only the test of end turns it down. Empty text and a number too
      // large for the field come back in ec.
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), options.read_chunk);
      if (ec != std::errc{} || end != text.data() + text.size() || options.read_chunk == 0) {
        error = std::string("bad --read-chunk '") + v + "'";
        return std::nullopt;
      }
    } else if (arg == "--format" && options.command == CliOptions::Command::kExtract) {
      const char* v = value();
      if (!v) return std::nullopt;
      const std::optional<OutputFormat> format = ParseOutputFormat(v);
      if (!format) {
        error = std::string("--format takes text, csv, jsonl or sqlite, not '") + v + "'";
        return std::nullopt;
      }
      // A second step after the name is known, so that a format left out of this build gets its
      // own message and not the one for a misspelt name.
      if (!IsFormatBuiltIn(*format)) {
        error = std::string("--format ") + v + " is not in this build of kavu-cli";
        return std::nullopt;
      }
      options.format = *format;
    } else if (arg == "--since" || arg == "--until") {
      const char* v = value();
      if (!v) return std::nullopt;
      // One branch serves both bounds; arg words the message and then picks the field. Whether the
      // two fit together is checked after the loop, when both are known.
      const std::optional<std::string> bound = ParseFilterTime(v);
      if (!bound) {
        error = arg + " takes a day that exists and a time of day: YYYY-MM-DD or " +
                "'YYYY-MM-DD HH:MM:SS', not '" + v + "'";
        return std::nullopt;
      }
      (arg == "--since" ? options.filter.since : options.filter.until) = *bound;
    } else if (arg == "--calling" || arg == "--called") {
      const char* v = value();
      if (!v) return std::nullopt;
      const std::optional<std::string> prefix = ParseNumberPrefix(v);
      if (!prefix) {
        error = arg + " takes the first digits of a number (0-9, A-F), not '" + v + "'";
        return std::nullopt;
      }
      (arg == "--calling" ? options.filter.calling_prefix : options.filter.called_prefix) = *prefix;
    } else if (arg == "-q" || arg == "--quiet") {
      options.quiet = true;
    } else if (arg == "-r" || arg == "--recursive") {
      options.recursive = true;
    } else if (arg == "-j") {
      const char* v = value();
      if (!v) return std::nullopt;
      std::string_view text(v);
      // Same whole-text rule as for --read-chunk, with a range on top: "0", "4x" and a number
      // above kMaxWorkers all end in the one message. The number lands in options.workers before
      // the check, which does no harm because a refusal drops options.
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), options.workers);
      if (ec != std::errc{} || end != text.data() + text.size() || options.workers < 1 ||
          options.workers > kMaxWorkers) {
        error =
            "-j takes 1 to " + std::to_string(kMaxWorkers) + ", not '" + std::string(text) + "'";
        return std::nullopt;
      }
    } else {
      error = "unknown option '" + arg + "'";
      return std::nullopt;
    }
  }
  if (options.command == CliOptions::Command::kExtract && options.files.empty()) {
    error = "extract needs at least one FILE";
    return std::nullopt;
  }
  // Compares the bounds as strings, so it relies on ParseFilterTime returning text whose order is
  // the order in time. Equal bounds are refused too: the calls from T on and before the same T are
  // none.
  if (!options.filter.since.empty() && !options.filter.until.empty() &&
      options.filter.until <= options.filter.since) {
    error = "--until must be after --since";
    return std::nullopt;
  }
  // CanWriteToStandardOutput makes the decision, but the message speaks of sqlite alone; another
  // format refused there would need words of its own.
  if (options.output == "-" && !CanWriteToStandardOutput(options.format)) {
    error = "--format sqlite writes a database file: give it with -o FILE.db";
    return std::nullopt;
  }
  // Catches no FILE as well as too many. A mistyped option of analyse also ends up here when a
  // FILE stands beside it, because it was counted as a FILE.
  if (options.command == CliOptions::Command::kAnalyse && options.files.size() != 1) {
    error = "analyse takes exactly one FILE";
    return std::nullopt;
  }
  if (options.command == CliOptions::Command::kTraffic && options.files.size() != 1) {
    error = "traffic takes exactly one FILE";
    return std::nullopt;
  }
  return options;
}

}  // namespace kavu
