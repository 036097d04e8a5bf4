// An input that another program changes during a run: shortened, emptied or rewritten with
// fewer bytes (a read failure), or deleted, replaced by another file or appended to (the open
// file keeps its bytes, and bytes appended lie beyond the size taken at the open). The change
// is made at a chosen point of the run: a pump of the extraction, a step of the analysis bar,
// a progress report of the traffic scan. Every line written is the full run's line at the
// same place; a file that could not be read to its end is named, and the run goes on with
// the next file; the analysis takes its error path; the traffic scan says it could not read.
// No signal ends the process.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "analyse/report_cells.h"
#include "analyse/traffic_scan.h"
#include "tests/cli/cli_process.h"
#include "tests/extract/extraction_fixture.h"
#include "tests/robustness/run_outcome.h"

namespace kavu {
namespace {

using namespace fixture;
using outcome::Lines;
using outcome::Summary;
namespace fs = std::filesystem;

void WriteBytes(const std::string& path, const Bytes& bytes, std::ios::openmode mode) {
  std::ofstream(path, std::ios::binary | mode)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct Change {
  const char* name;
  void (*make)(const std::string& path);
  bool bytes_stay;  // the open file keeps every byte it had
};

const Change kChanges[] = {
    {"shortened", [](const std::string& p) { fs::resize_file(p, fs::file_size(p) / 2); }, false},
    {"emptied", [](const std::string& p) { fs::resize_file(p, 0); }, false},
    // A transfer started again: other calls written over it in place, fewer bytes.
    {"rewritten shorter",
     [](const std::string& p) {
       FileBuilder other;
       for (uintmax_t size = 0; size < fs::file_size(p) - 100; size += 25)
         other.Record(TimedCall(59));
       WriteBytes(p, other.bytes(), std::ios::trunc);
     },
     false},
    {"deleted", [](const std::string& p) { fs::remove(p); }, true},
    {"replaced",
     [](const std::string& p) {
       WriteBytes(p + ".new", FileOf({TimedCall(59)}), std::ios::trunc);
       fs::rename(p + ".new", p);
     },
     true},
    {"appended to", [](const std::string& p) { WriteBytes(p, FileOfCalls(5), std::ios::app); },
     true},
};

// The one-thread run reads 64 bytes at a time, so that nearly all of the file is still to be
// read at the change. The workers take small batches, so that the change falls among them,
// from a file larger than their framer reads at once (1 MiB).
struct Path {
  const char* name;
  int workers;
  int calls;
  std::vector<int> moments;  // the pumps (records) at which the change is made
};
const Path kPaths[] = {{"one thread", 1, 2000, {1, 2, 10, 1000}},
                       {"three workers", 3, 60000, {1, 10000}}};

TEST(ChangingInput, TheExtractionWritesOnlyTheFilesLinesAndNamesAFileItCannotReadOn) {
  const Bytes next_bytes = FileOfCalls(7);
  const PrintOptionStates every_field = Fields({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14,
                                                15, 16, 17, 18, 19});
  for (const Path& path : kPaths) {
    const Bytes bytes = FileOfCalls(path.calls);
    std::vector<std::string> full;
    {
      FreshProgram reference;
      reference.Extract({reference.Input("IA.ICAMA", bytes)}, every_field);
      full = Lines(reference.Output());
    }
    for (const Change& change : kChanges) {
      for (int moment : path.moments) {
        SCOPED_TRACE(std::string(path.name) + ", " + change.name + " at record " +
                     std::to_string(moment));
        FreshProgram program;
        program.core.set_workers(path.workers);
        program.core.set_batch_bytes(4096);
        program.core.set_read_chunk_size(64);
        const std::string input = program.Input("IA.ICAMA", bytes);
        const std::string next = program.Input("next.ICAMA", next_bytes);
        program.ui.set_pump_hook([&](int pump) {
          if (pump == moment) change.make(input);
        });
        program.Extract({input, next}, every_field);
        const std::vector<std::string> written = Lines(program.Output());
        ASSERT_GE(written.size(), 7u);
        const size_t of_input = written.size() - 7;
        for (size_t i = 0; i < of_input; ++i) ASSERT_EQ(written[i], full.at(i)) << "line " << i;
        if (change.bytes_stay) {
          EXPECT_EQ(of_input, full.size());
          EXPECT_EQ(program.MessageTexts(), std::vector<std::string>{Summary(path.calls + 7, 2)});
          continue;
        }
        EXPECT_LT(of_input, full.size());
        EXPECT_EQ(program.MessageTexts(),
                  (std::vector<std::string>{"Cannot read the input file " + input,
                                            Summary(static_cast<int64_t>(written.size()), 2)}));
        // The next file is extracted whole, its serial numbers going on from the last line.
        FreshProgram alone;
        alone.Extract({alone.Input("IA.ICAMA", FileOfCalls(static_cast<int>(of_input))),
                       alone.Input("next.ICAMA", next_bytes)},
                      every_field);
        EXPECT_EQ(written, Lines(alone.Output()));
      }
    }
  }
}

// The analysis reads the file in chunks of 64 bytes, and the change comes at a step of its
// bar: far from the end, the rest of the file is still to be read.
TEST(ChangingInput, TheAnalysisOfAFileItCannotReadOnTakesTheErrorPath) {
  const Bytes bytes = FileOfCalls(6000);
  for (const Change& change : kChanges) {
    for (double step : {1.0, 2.0, 150.0, 290.0}) {
      SCOPED_TRACE(std::string(change.name) + " at step " + std::to_string(step));
      FreshProgram program;
      program.core.set_read_chunk_size(64);
      const std::string input = program.Input("IA.ICAMA", bytes);
      program.ui.set_progress_hook([&](ProgressBar bar, double value) {
        if (bar == ProgressBar::kAnalysis && value == step) change.make(input);
      });
      program.core.AnalyseClicked(input);
      if (change.bytes_stay) {
        EXPECT_EQ(program.MessageTexts(), std::vector<std::string>{});
        EXPECT_EQ(program.ui.report(kTotalRecords), "   6000");
      } else {
        EXPECT_EQ(program.MessageTexts(), std::vector<std::string>{"Invalid Data File"});
        EXPECT_EQ(program.ui.report(kTotalRecords), "");
      }
    }
  }
}

// The traffic scan reads ahead a window of 1 MiB; the change comes at a progress report in
// the first third of a file of 4 MB, so that more than that is still to be read.
TEST(ChangingInput, TheTrafficOfAFileItCannotReadOnSaysSoAndCountsTheCallsBefore) {
  constexpr int kTrafficCalls = 160000;
  const Bytes bytes = FileOfCalls(kTrafficCalls);
  TempDir dir;
  for (const Change& change : kChanges) {
    for (int report : {1, 50, 100}) {
      SCOPED_TRACE(std::string(change.name) + " at progress report " + std::to_string(report));
      const std::string input = dir.Write("IA.ICAMA", bytes);
      int reports = 0;
      const TrafficReport traffic =
          ScanTraffic(input, TrafficBucket::k1Minute, [&](int64_t, int64_t) {
            if (++reports == report) change.make(input);
          });
      if (change.bytes_stay) {
        EXPECT_EQ(traffic.ending, TrafficEnding::kComplete);
        EXPECT_EQ(traffic.calls, kTrafficCalls);
      } else {
        EXPECT_EQ(traffic.ending, TrafficEnding::kReadFailed);
        EXPECT_LT(traffic.calls, kTrafficCalls);
        EXPECT_EQ(traffic.calls, traffic.records);
        EXPECT_EQ(traffic.stopped_at, 1 + 25 * traffic.records);  // after the last one counted
      }
    }
  }
}

// --- kavu-cli, changed while it runs ---

// The input of a kavu-cli command is changed while the program is stopped (SIGSTOP), at a
// moment chosen by what it has read so far (its own count of bytes read), then it goes on
// (SIGCONT). When it had not read the whole file by then, the command fails (exit 1) and says
// why; whatever the moment, each output line is the full run's line at the same place.
class ChangedUnderKavuCli : public testing::Test {
 protected:
  static constexpr int64_t kInputBytes = int64_t{16} << 20;

  static void SetUpTestSuite() {
    dir_ = new TempDir;
    source_ = dir_->path("source.ICAMA");
    other_ = dir_->path("other.ICAMA");
    Generate(source_, "16M", 3);
    Generate(other_, "4M", 5);
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  static void Generate(const std::string& path, const std::string& bytes, int seed) {
    const std::string command = std::string(KAVU_GEN_PATH) + " --bytes " + bytes + " --seed " +
                                std::to_string(seed) + " -o '" + path + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }

  static TempDir* dir_;
  static std::string source_;
  static std::string other_;
};

TempDir* ChangedUnderKavuCli::dir_ = nullptr;
std::string ChangedUnderKavuCli::source_;
std::string ChangedUnderKavuCli::other_;

struct CliChange {
  const char* name;
  void (*make)(const std::string& path, const std::string& other);
  bool bytes_stay;
};

const CliChange kCliChanges[] = {
    // Cut inside a record, far behind the reader and close to the end.
    {"cut behind the reader", [](const std::string& p, const std::string&) { fs::resize_file(p, 100033); },
     false},
    {"cut near the end",
     [](const std::string& p, const std::string&) { fs::resize_file(p, fs::file_size(p) - 4133); },
     false},
    {"emptied", [](const std::string& p, const std::string&) { fs::resize_file(p, 0); }, false},
    {"rewritten in place by a shorter file",
     [](const std::string& p, const std::string& other) {
       fs::copy_file(other, p, fs::copy_options::overwrite_existing);
     },
     false},
    {"renamed over by another file",
     [](const std::string& p, const std::string& other) {
       fs::copy_file(other, p + ".new");
       fs::rename(p + ".new", p);
     },
     true},
};

struct CliCommand {
  const char* name;
  std::vector<std::string> args;  // the input's path follows them
  bool writes_output_file;        // -o out.txt: the lines to compare
};

const CliCommand kCliCommands[] = {
    {"extract -j 1", {"extract", "-j", "1", "-f", "all", "-o", "OUT"}, true},
    {"extract -j 4", {"extract", "-j", "4", "-f", "all", "-o", "OUT"}, true},
    {"analyse", {"analyse"}, false},
    {"traffic", {"traffic"}, false},
    {"traffic json", {"traffic", "--format", "json"}, false},
};

std::vector<std::string> ArgsFor(const CliCommand& command, const std::string& out,
                                 const std::string& input) {
  std::vector<std::string> args = command.args;
  for (std::string& arg : args)
    if (arg == "OUT") arg = out;
  args.push_back(input);
  return args;
}

// The ending a command gives for a file it could not read on: the message, and no report
// (analyse) or a report that says so (traffic).
void ExpectReadFailure(const CliCommand& command, const CliResult& result,
                       const std::string& input, const std::string& written,
                       const std::string& full) {
  EXPECT_EQ(result.status, 1);
  if (command.writes_output_file) {
    EXPECT_LT(written.size(), full.size());
    const auto lines = static_cast<size_t>(std::count(written.begin(), written.end(), '\n'));
    EXPECT_EQ(result.err, "ERROR: Cannot read the input file " + input +
                              "\nExtraction Completed: " + std::to_string(lines) +
                              " Records Have Been Written from 1 File\n");
  } else if (command.args[0] == "analyse") {
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "ERROR: Invalid Data File\n");
  } else {
    EXPECT_TRUE(result.err.starts_with("ERROR: The file could not be read after file position "))
        << result.err;
    if (command.args.size() > 1) {
      EXPECT_NE(result.out.find("\"ending\": \"read failed\""), std::string::npos) << result.out;
    }
  }
}

TEST_F(ChangedUnderKavuCli, FailsWithoutAWrongLineWhenItCannotReadOn) {
  const std::string input = dir_->path("IA.ICAMA");
  const std::string out = dir_->path("out.txt");
  // Moments: bytes read, past the first window and well before the end, also when the
  // workers' framer and each worker read the same bytes.
  const int64_t kMoments[] = {int64_t{3} << 19, int64_t{5} << 20};
  for (const CliCommand& command : kCliCommands) {
    fs::copy_file(source_, input, fs::copy_options::overwrite_existing);
    const CliResult intact = RunCli(*dir_, ArgsFor(command, out, input));
    ASSERT_EQ(intact.status, 0) << command.name << ": " << intact.err;
    const std::string full = command.writes_output_file ? ReadFileText(out) : intact.out;
    for (const CliChange& change : kCliChanges) {
      for (const int64_t moment : kMoments) {
        SCOPED_TRACE(std::string(command.name) + ", " + change.name + " after " +
                     std::to_string(moment) + " bytes read");
        fs::copy_file(source_, input, fs::copy_options::overwrite_existing);
        CliProcess cli(*dir_, ArgsFor(command, out, input));
        while (!cli.Finished() && cli.BytesRead() < moment)
          std::this_thread::sleep_for(std::chrono::microseconds(100));
        const bool stopped = cli.Stop();
        // Only a program that has not yet read the whole file must fail: on a busy machine
        // it may have gone on to the end before it was stopped.
        const bool reading_on = stopped && cli.BytesRead() < kInputBytes;
        if (stopped) {
          change.make(input, other_);
          cli.Continue();
        }
        const CliResult result = cli.Wait();
        const std::string written = command.writes_output_file ? ReadFileText(out) : result.out;
        if (command.writes_output_file) {
          EXPECT_TRUE(written.empty() || written.ends_with("\r\n"));
          EXPECT_TRUE(full.starts_with(written)) << "written " << written.size() << " bytes";
        }
        if (reading_on && !change.bytes_stay) {
          ExpectReadFailure(command, result, input, written, full);
        } else if (change.bytes_stay) {
          EXPECT_EQ(result.status, 0) << result.err;
          EXPECT_EQ(written, full);
        }
      }
    }
  }
}

}  // namespace
}  // namespace kavu
