#include "ui/console/cli_options.h"

#include <charconv>
#include <string_view>

namespace kavu {

const char kCliUsage[] =
    "usage: kavu-cli extract [-o OUT] [-f FIELDS] [--on-invalid continue|stop] FILE...\n"
    "       kavu-cli analyse FILE\n"
    "       kavu-cli --help | --version\n"
    "\n"
    "extract  writes one comma-separated line per call of the billing FILEs to OUT\n"
    "         (standard output when OUT is - or absent)\n"
    "  -f FIELDS     slot numbers 0..19 separated by commas, 'all' or 'none';\n"
    "                default 1,2,3,4,5,6,7,8,11\n"
    "  --on-invalid  answer to 'continue with other files?' when standard input is\n"
    "                not a terminal: continue (default) or stop\n"
    "analyse  prints the first and last call, the record count and the size of FILE\n"
    "\n"
    "Fields: 0 Serial Number, 1 Date, 2 Time, 3 Calling ID, 4 Called ID, 5 Duration,\n"
    "  6 Units, 7 OG Tgp, 8 IC Tgp, 9 OG Trunk, 10 IC Trunk, 11 ConnID, 12 Zone, 13 CHB,\n"
    "  14 Calling Cat, 15 Traffic Cause, 16 Service Indic, 17 B Group ID,\n"
    "  18 Addl Call Info, 19 3rd Party Digit\n"
    "Exit status: 0 all files read without rejection or failure, 1 otherwise, 2 usage.\n";

std::optional<PrintOptionStates> ParseFieldList(const std::string& list) {
  PrintOptionStates states{};
  states.fill(CheckState::kUnchecked);
  if (list == "none") return states;
  if (list == "all") {
    states.fill(CheckState::kChecked);
    return states;
  }
  std::string_view rest = list;
  while (true) {
    size_t comma = rest.find(',');
    std::string_view item = rest.substr(0, comma);
    int slot = -1;
    auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), slot);
    if (item.empty() || ec != std::errc{} || end != item.data() + item.size() || slot < 0 ||
        slot >= kPrintOptionCount)
      return std::nullopt;
    states[slot] = CheckState::kChecked;
    if (comma == std::string_view::npos) return states;
    rest.remove_prefix(comma + 1);
  }
}

std::optional<CliOptions> ParseCliOptions(int argc, char** argv, std::string& error) {
  CliOptions options;
  if (argc < 2) {
    error = "no command given";
    return std::nullopt;
  }
  const std::string command = argv[1];
  if (command == "--help" || command == "-h") return options;
  if (command == "--version") {
    options.command = CliOptions::Command::kVersion;
    return options;
  }
  if (command == "extract") {
    options.command = CliOptions::Command::kExtract;
  } else if (command == "analyse") {
    options.command = CliOptions::Command::kAnalyse;
  } else {
    error = "unknown command '" + command + "'";
    return std::nullopt;
  }

  bool only_files = false;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) {
        error = "option " + arg + " needs a value";
        return nullptr;
      }
      return argv[++i];
    };
    if (only_files || options.command == CliOptions::Command::kAnalyse || arg.empty() ||
        arg[0] != '-' || arg == "-") {
      options.files.push_back(arg);
    } else if (arg == "--") {
      only_files = true;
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
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), options.read_chunk);
      if (ec != std::errc{} || end != text.data() + text.size() || options.read_chunk == 0) {
        error = std::string("bad --read-chunk '") + v + "'";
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
  if (options.command == CliOptions::Command::kAnalyse && options.files.size() != 1) {
    error = "analyse takes exactly one FILE";
    return std::nullopt;
  }
  return options;
}

}  // namespace kavu
