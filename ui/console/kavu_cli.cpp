// kavu-cli: the console front end over the core, for batch use. It parses its arguments,
// runs an extraction or an analysis on one Program, and maps the outcome to an exit status.
#include <cstdio>
#include <string>
#include <string_view>

#include "analyse/report_cells.h"
#include "extract/parallel_decoder.h"
#include "program/program.h"
#include "program/version.h"
#include "ui/console/cli_options.h"
#include "ui/console/console_services.h"

namespace {

using namespace kavu;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

int RunExtract(const CliOptions& options) {
  ConsoleServices console(stderr, options.on_invalid);
  console.CatchInterrupts();
  Program program(console);
  if (options.read_chunk != 0) program.set_read_chunk_size(options.read_chunk);
  program.set_workers(options.workers != 0 ? options.workers : DefaultWorkerCount());
  ExtractStart start = program.ExtractClicked(options.output, options.fields, options.files);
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

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  std::optional<CliOptions> options = ParseCliOptions(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "kavu-cli: %s\n%s", error.c_str(), CliUsage().c_str());
    return kExitUsage;
  }
  switch (options->command) {
    case CliOptions::Command::kHelp:
      std::fputs(CliUsage().c_str(), stdout);
      return kExitOk;
    case CliOptions::Command::kVersion:
      std::printf("kavu-cli %.*s\n", static_cast<int>(kProgramVersion.size()), kProgramVersion.data());
      return kExitOk;
    case CliOptions::Command::kExtract:
      return RunExtract(*options);
    case CliOptions::Command::kAnalyse:
      return RunAnalyse(*options);
  }
  return kExitUsage;
}
