// kavu-cli: the console front end over the core, for batch use. It parses its arguments,
// runs an extraction or an analysis on one Session, and maps the outcome to an exit status.
#include <cstdio>
#include <string_view>

#include "analyse/file_analyser.h"
#include "decode/session.h"
#include "extract/extract_click.h"
#include "ui/console/cli_options.h"
#include "ui/console/console_services.h"

#ifndef KAVU_VERSION
#define KAVU_VERSION "unknown"
#endif

namespace {

using namespace kavu;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

constexpr std::string_view kReportCaptions[kReportCellCount] = {"First Record Date",
                                                                "First Record Time",
                                                                "First Record Calling_Number",
                                                                "First Record Called_number",
                                                                "Last Record Date",
                                                                "Last Record Time",
                                                                "Last Record Calling_Number",
                                                                "Last Record Called_number",
                                                                "Total Records",
                                                                "File Size"};

int RunExtract(const CliOptions& options) {
  ConsoleServices console(stderr, options.on_invalid);
  Session session(console);
  console.Attach(&session);
  if (options.read_chunk != 0) session.scan.input.set_chunk_size(options.read_chunk);
  ExtractStart start = ExtractClicked(session, options.output, options.fields, options.files);
  const bool clean = start == ExtractStart::kRan && !console.saw_failure() && !console.cancelled();
  return clean ? kExitOk : kExitFailed;
}

int RunAnalyse(const CliOptions& options) {
  ConsoleServices console(stderr, options.on_invalid);
  Session session(console);
  AnalyseFile(session, options.files.front());
  if (console.saw_failure() || options.files.front().empty()) return kExitFailed;
  for (int i = 0; i < kReportCellCount; ++i) {
    std::string_view value = console.report(i);
    if (value.starts_with("   ")) value.remove_prefix(3);
    std::printf("%.*s: %.*s\n", static_cast<int>(kReportCaptions[i].size()),
                kReportCaptions[i].data(), static_cast<int>(value.size()), value.data());
  }
  return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  std::optional<CliOptions> options = ParseCliOptions(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "kavu-cli: %s\n%s", error.c_str(), kCliUsage);
    return kExitUsage;
  }
  switch (options->command) {
    case CliOptions::Command::kHelp:
      std::fputs(kCliUsage, stdout);
      return kExitOk;
    case CliOptions::Command::kVersion:
      std::printf("kavu-cli %s\n", KAVU_VERSION);
      return kExitOk;
    case CliOptions::Command::kExtract:
      return RunExtract(*options);
    case CliOptions::Command::kAnalyse:
      return RunAnalyse(*options);
  }
  return kExitUsage;
}
