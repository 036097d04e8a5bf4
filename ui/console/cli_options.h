// The kavu-cli command line:
//   kavu-cli extract [-o OUT] [-f FIELDS] [--on-invalid continue|stop] [--format FORMAT]
//                    [--since T] [--until T] [--calling PREFIX] [--called PREFIX] [-q] [-r]
//                    [-j N] FILE...
//   kavu-cli analyse FILE
//   kavu-cli traffic FILE [--bucket 1m|5m|15m|1h|1d] [--format text|csv|json]
//   kavu-cli --help | --version
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analyse/traffic_time.h"
#include "interaction/interaction_services.h"
#include "outputs/call_filter.h"
#include "outputs/field_selection.h"
#include "outputs/output_format.h"
#include "ui/console/traffic_output.h"

namespace kavu {

struct CliOptions {
  enum class Command { kExtract, kAnalyse, kHelp, kVersion, kTraffic };
  Command command = Command::kHelp;
  std::string output = "-";  // -o; "-" is standard output
  PrintOptionStates fields = DefaultPrintOptionStates();
  Answer on_invalid = Answer::kYes;  // continue = Yes, stop = No
  std::vector<std::string> files;
  size_t read_chunk = 0;  // --read-chunk BYTES; 0: the default
  // traffic: --bucket (none: chosen from the span of the calls) and --format.
  std::optional<TrafficBucket> traffic_bucket;
  TrafficFormat traffic_format = TrafficFormat::kText;

  // Batch options of extract.
  bool quiet = false;      // -q, --quiet: no summary and no progress
  bool recursive = false;  // -r, --recursive: a folder FILE takes in its sub-folders too
  OutputFormat format = OutputFormat::kText;  // --format
  CallFilter filter;                          // --since, --until, --calling, --called
  int workers = 0;        // -j N: threads that decode; 0: one per core (DefaultWorkerCount)
};

// Parses argv; on a usage error returns nothing and sets error to what is wrong.
std::optional<CliOptions> ParseCliOptions(int argc, char** argv, std::string& error);

// The usage text of --help and of a usage error; its field list comes from the print options.
std::string CliUsage();

}  // namespace kavu
