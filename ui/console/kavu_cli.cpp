// kavu-cli: the console front end over the core, for batch use. It parses its arguments,
// runs an extraction or an analysis on one Program, and maps the outcome to an exit status.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "analyse/report_cells.h"
#include "analyse/traffic_ending.h"
#include "analyse/traffic_scan.h"
#include "files/program_arguments.h"
#include "extract/parallel_decoder.h"
#include "program/program.h"
#include "program/version.h"
#include "ui/console/cli_options.h"
#include "ui/console/console_platform.h"
#include "ui/console/console_services.h"
#include "program/input_folders.h"
#include "ui/console/quiet_services.h"
#include "ui/console/standard_output.h"
#include "ui/console/traffic_output.h"

namespace {

using namespace kavu;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

int RunExtract(const CliOptions& options) {
  ConsoleServices console(stderr, options.on_invalid);
  console.CatchInterrupts();
  QuietServices quiet(console);
  Program program(options.quiet ? static_cast<InteractionServices&>(quiet) : console);
  if (options.read_chunk != 0) program.set_read_chunk_size(options.read_chunk);
  program.set_output_format(options.format);
  program.set_call_filter(options.filter);
  program.set_workers(options.workers != 0 ? options.workers : DefaultWorkerCount());
  const InputFileList inputs = ExpandInputFolders(options.files, options.recursive);
  if (inputs.files.empty()) {  // folders that stand for no file: said so, no file touched
    ShowEmptyFolders(console, inputs, options.recursive);
    return kExitFailed;
  }
  ExtractStart start = program.ExtractClicked(options.output, options.fields, inputs.files);
  const bool clean = start == ExtractStart::kRan && !console.saw_failure() && !console.cancelled();
  return clean ? kExitOk : kExitFailed;
}

// Prints each report cell as "Caption: value", the value without the cell's indent.
int RunAnalyse(const CliOptions& options) {
  ConsoleServices console(stderr, options.on_invalid);
  Program program(console);
  program.AnalyseClicked(options.files.front());
  if (console.saw_failure() || options.files.front().empty()) return kExitFailed;
  for (int i = 0; i < kReportCellCount; ++i) {
    std::string_view value = console.report(i);
    if (value.starts_with(kCellIndent)) value.remove_prefix(kCellIndent.size());
    const std::string caption = CellCaption(i);
    std::printf("%s: %.*s\n", caption.c_str(), static_cast<int>(value.size()), value.data());
  }
  return kExitOk;
}

// The traffic report in the format the command line chose.
std::string TrafficText(const TrafficReport& report, TrafficFormat format,
                        const std::string& file) {
  switch (format) {
    case TrafficFormat::kText:
      return TrafficAsText(report);
    case TrafficFormat::kCsv:
      return TrafficAsCsv(report);
    case TrafficFormat::kJson:
      return TrafficAsJson(report, file);
  }
  return {};
}

// Scans the file's traffic (progress on standard error when it is a terminal) and prints
// the report; whatever ended the scan early goes to standard error, after the report.
int RunTraffic(const CliOptions& options) {
  const std::string& file = options.files.front();
  const bool show_progress = IsTerminal(stderr);
  bool progress_shown = false;
  auto progress = [&](int64_t position, int64_t size) {
    if (!show_progress || size <= 0) return;
    const long long percent = std::min<long long>(100, 100 * (position - 1) / size);
    std::fprintf(stderr, "\rTraffic of %s  %3lld%%", file.c_str(), percent);
    progress_shown = true;
  };
  const TrafficReport report = ScanTraffic(file, options.traffic_bucket, progress);
  if (progress_shown) std::fprintf(stderr, "\r\033[K");
  bool written = true;
  if (report.ending != TrafficEnding::kCannotOpen) {
    written =
        WriteStandardOutput(TrafficText(report, options.traffic_format, file), stdout, stderr);
  }
  if (report.ending != TrafficEnding::kComplete)
    std::fprintf(stderr, "ERROR: %s\n", TrafficEndingText(report, file).c_str());
  return written && report.ending == TrafficEnding::kComplete ? kExitOk : kExitFailed;
}

}  // namespace

// Runs the command argv names and returns its exit status.
int RunCommandLine(int argc, char** argv) {
  SetUpStandardStreams();
  Utf8Arguments arguments(argc, argv);
  std::string error;
  std::optional<CliOptions> options = ParseCliOptions(arguments.argc(), arguments.argv(), error);
  if (!options) {
    std::fprintf(stderr, "kavu-cli: %s\n%s", error.c_str(), CliUsage().c_str());
    return kExitUsage;
  }
  switch (options->command) {
    case CliOptions::Command::kHelp:
      std::fputs(CliUsage().c_str(), stdout);
      return kExitOk;
    case CliOptions::Command::kVersion:
      std::printf("kavu-cli %.*s\n", static_cast<int>(kProgramVersion.size()),
                  kProgramVersion.data());
      return kExitOk;
    case CliOptions::Command::kExtract:
      return RunExtract(*options);
    case CliOptions::Command::kAnalyse:
      return RunAnalyse(*options);
    case CliOptions::Command::kTraffic:
      return RunTraffic(*options);
  }
  return kExitUsage;
}

// A report, help or version text that could not be written in full fails the command.
int main(int argc, char** argv) {
  const int status = RunCommandLine(argc, argv);
  return kavu::FlushStandardOutput(stdout, stderr) ? status : kExitFailed;
}
