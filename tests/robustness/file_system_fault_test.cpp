// Faults of the file system around an extraction: an output that cannot be created or stops
// taking bytes, an output that is one of the inputs, an input that goes away between the
// selection and its turn, and a run cancelled after any record. In every case the user gets a
// clear message, every line written before the fault is intact in the output, and the summary
// counts only lines that are really there.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "program/program.h"
#include "tests/fixtures/billing_bytes.h"
#include "tests/fixtures/scripted_services.h"
#include "tests/robustness/run_outcome.h"
#include "tests/robustness/sample_files.h"

namespace kavu {
namespace {

using namespace fixture;
using outcome::FirstLines;
using outcome::Lines;
using outcome::MessageTexts;
using outcome::Summary;
namespace fs = std::filesystem;

constexpr std::string_view kProcessing = "Processing File  ";

bool IsRoot() { return ::geteuid() == 0; }

// The name of a table row, as the name of its test.
template <typename Row>
std::string RowName(const testing::TestParamInfo<Row>& row) {
  return row.param.name;
}

// A table row, as a failing test shows it.
template <typename Row>
requires requires(const Row& r) { r.name; }
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

// The status texts of the run that name a file being processed.
std::vector<std::string> ProcessedFiles(const ScriptedServices& ui) {
  std::vector<std::string> files;
  for (const ScriptedServices::Call& call : ui.calls())
    if (call.kind == ScriptedServices::CallKind::kSetStatusText &&
        call.text.starts_with(kProcessing))
      files.push_back(call.text.substr(kProcessing.size()));
  return files;
}

// The lines a fault-free run writes for inputs.
std::vector<std::string> LinesOfACleanRun(const std::vector<std::string>& inputs) {
  TempDir dir;
  ScriptedServices ui;
  Program program(ui);
  program.ExtractClicked(dir.path("clean.txt"), DefaultPrintOptionStates(), inputs);
  return Lines(ReadFileText(dir.path("clean.txt")));
}

// --- The output file cannot be created. ---

struct Uncreatable {
  std::string name;
  std::function<std::string(const TempDir&)> output;  // makes the obstacle, returns the path
  bool needs_unprivileged_user = false;
};

class UncreatableOutputTest : public testing::TestWithParam<Uncreatable> {};

TEST_P(UncreatableOutputTest, SaysSoAndRunsNothing) {
  const Uncreatable& row = GetParam();
  if (row.needs_unprivileged_user && IsRoot())
    GTEST_SKIP() << "running as root, who may write into any folder";
  TempDir dir;
  const Bytes bytes = sample::NumberedCalls(3);
  const std::string input = dir.Write("IA.ICAMA", bytes);
  const std::string output = row.output(dir);
  ScriptedServices ui;
  Program program(ui);
  program.ExtractClicked(output, DefaultPrintOptionStates(), {input});
  EXPECT_EQ(MessageTexts(ui), std::vector<std::string>{"Cannot create the output file " + output});
  EXPECT_TRUE(ProcessedFiles(ui).empty());
  EXPECT_EQ(ReadFileText(input), std::string(bytes.begin(), bytes.end()));
  EXPECT_FALSE(program.extraction_running());
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, UncreatableOutputTest,
    testing::Values(
        Uncreatable{"UnderARegularFile",
                    [](const TempDir& d) { return d.Write("plain", {1}) + "/out.txt"; }},
        Uncreatable{"InAMissingFolder", [](const TempDir& d) { return d.path("missing/out.txt"); }},
        Uncreatable{"IsAFolder", [](const TempDir& d) { return d.root().string(); }},
        Uncreatable{"InAReadOnlyFolder",
                    [](const TempDir& d) {
                      fs::create_directory(d.path("locked"));
                      fs::permissions(d.path("locked"),
                                      fs::perms::owner_read | fs::perms::owner_exec);
                      return d.path("locked/out.txt");
                    },
                    true}),
    RowName<Uncreatable>);

// --- The output stops taking bytes. ---

TEST(FullDevice, NothingWrittenIsReportedAsNothingWritten) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no writable /dev/full";
  TempDir dir;
  // A small file fails at the closing flush; the large one already while its lines are written,
  // which ends the run before the second file.
  for (int calls : {3, 60000}) {
    SCOPED_TRACE(std::to_string(calls) + " calls");
    const std::string first = dir.Write("first", sample::NumberedCalls(calls));
    const std::string second = dir.Write("second", sample::NumberedCalls(2));
    ScriptedServices ui;
    Program program(ui);
    program.ExtractClicked("/dev/full", DefaultPrintOptionStates(), {first, second});
    EXPECT_EQ(MessageTexts(ui), (std::vector<std::string>{
                                    "Cannot write to the output file /dev/full", Summary(0, 2)}));
    if (calls > 3) {
      EXPECT_EQ(ProcessedFiles(ui), std::vector<std::string>{first});
    }
    EXPECT_FALSE(program.scanner().is_open());
  }
}

// Limits the size of files this process writes; a write past the limit fails with EFBIG, as
// on a device that runs full in the middle of a line.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previous_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ok_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, previous_handler_);
  }
  bool ok() const { return ok_; }

 private:
  rlimit saved_{};
  sighandler_t previous_handler_;
  bool ok_ = false;
};

// n calls whose outgoing trunk group is group; their lines carry its bytes unchanged.
Bytes CallsThroughGroup(int n, std::string_view group) {
  FileBuilder file;
  for (int i = 1; i <= n; ++i)
    file.Record(RecordBuilder()
                    .Owner("100")
                    .Add(DateTimeDuration(8, 9, 30, 14, 5, 7, static_cast<uint32_t>(i)))
                    .Add(Trunk(106, group, 7)));
  return file.bytes();
}

TEST(OutputRunsFull, TheLinesBeforeTheFaultStayWholeAndAreCounted) {
  struct Input {
    std::string name;
    Bytes bytes;
  };
  // A group name is six raw bytes: a line feed among them is part of the value, not a line end.
  const Input inputs[] = {{"plain calls", sample::NumberedCalls(70000)},
                          {"a line feed in the trunk group", CallsThroughGroup(70000, "OG\nGRP")}};
  for (const Input& input : inputs) {
    TempDir dir;
    const std::string big = dir.Write("big", input.bytes);
    const std::string small = dir.Write("small", sample::NumberedCalls(2));
    const std::vector<std::string> clean = LinesOfACleanRun({big, small});
    const std::string output = dir.path("out.txt");
    // Below the write buffer the fault comes while lines are written; above it, at the close.
    for (rlim_t limit : {rlim_t{600000}, rlim_t{(1 << 20) + 5000}}) {
      SCOPED_TRACE(input.name + ", limit " + std::to_string(limit));
      ScriptedServices ui;
      Program program(ui);
      {
        FileSizeLimit guard(limit);
        ASSERT_TRUE(guard.ok());
        program.ExtractClicked(output, DefaultPrintOptionStates(), {big, small});
      }
      const std::vector<std::string> lines = Lines(ReadFileText(output));
      ASSERT_GT(lines.size(), 0u);
      ASSERT_LT(lines.size(), clean.size());
      EXPECT_EQ(lines, FirstLines(clean, lines.size()));
      EXPECT_EQ(MessageTexts(ui),
                (std::vector<std::string>{"Cannot write to the output file " + output,
                                          Summary(lines.size(), 2)}));
      EXPECT_EQ(ProcessedFiles(ui), std::vector<std::string>{big});
    }
  }
}

// --- The output names one of the inputs. ---

struct SameFile {
  std::string name;
  std::function<std::string(const TempDir&, const std::string&)> spelling;
};

class OutputIsAnInputTest : public testing::TestWithParam<SameFile> {};

TEST_P(OutputIsAnInputTest, IsRefusedAndTheInputStaysWhole) {
  TempDir dir;
  const Bytes bytes = sample::NumberedCalls(3);
  const std::string other = dir.Write("other", sample::NumberedCalls(1));
  const std::string input = dir.Write("IA.ICAMA", bytes);
  const std::string output = GetParam().spelling(dir, input);
  ScriptedServices ui;
  Program program(ui);
  program.ExtractClicked(output, DefaultPrintOptionStates(), {other, input});
  EXPECT_EQ(MessageTexts(ui),
            std::vector<std::string>{"The output file is one of the input files: " + output});
  EXPECT_TRUE(ProcessedFiles(ui).empty());
  EXPECT_EQ(ReadFileText(input), std::string(bytes.begin(), bytes.end()));
}

INSTANTIATE_TEST_SUITE_P(
    Spellings, OutputIsAnInputTest,
    testing::Values(SameFile{"SamePath", [](const TempDir&, const std::string& in) { return in; }},
                    SameFile{"DotInThePath",
                             [](const TempDir& d, const std::string&) {
                               return d.root().string() + "/./IA.ICAMA";
                             }},
                    SameFile{"DoubledSlash",
                             [](const TempDir& d, const std::string&) {
                               return d.root().string() + "//IA.ICAMA";
                             }},
                    SameFile{"SymbolicLink",
                             [](const TempDir& d, const std::string& in) {
                               fs::create_symlink(in, d.path("link"));
                               return d.path("link");
                             }},
                    SameFile{"HardLink",
                             [](const TempDir& d, const std::string& in) {
                               fs::create_hard_link(in, d.path("hard"));
                               return d.path("hard");
                             }}),
    RowName<SameFile>);

// --- An input goes away after the selection. ---

struct Vanishing {
  std::string name;
  std::function<void(const std::string&)> make_unopenable;
  bool needs_unprivileged_user = false;
};

class VanishingInputTest : public testing::TestWithParam<Vanishing> {};

TEST_P(VanishingInputTest, IsNamedAndTheOtherFilesAreExtracted) {
  const Vanishing& row = GetParam();
  if (row.needs_unprivileged_user && IsRoot())
    GTEST_SKIP() << "running as root, who may read any file";
  TempDir dir;
  const std::string first = dir.Write("first", sample::NumberedCalls(3));
  const std::string middle = dir.Write("middle", sample::NumberedCalls(4));
  const std::string last = dir.Write("last", sample::NumberedCalls(5));
  std::vector<std::string> expected = LinesOfACleanRun({first, last});

  ScriptedServices ui;
  Program program(ui);
  ui.set_pump_hook([&](int pump) {
    if (pump == 1) row.make_unopenable(middle);
  });
  program.ExtractClicked(dir.path("out.txt"), DefaultPrintOptionStates(), {first, middle, last});
  EXPECT_EQ(MessageTexts(ui),
            (std::vector<std::string>{"Cannot open the input file " + middle, Summary(3 + 5, 3)}));
  EXPECT_EQ(Lines(ReadFileText(dir.path("out.txt"))), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, VanishingInputTest,
    testing::Values(Vanishing{"Deleted", [](const std::string& p) { fs::remove(p); }},
                    Vanishing{"ReplacedByAFolder",
                              [](const std::string& p) {
                                fs::remove(p);
                                fs::create_directory(p);
                              }},
                    Vanishing{"MadeUnreadable",
                              [](const std::string& p) { fs::permissions(p, fs::perms::none); },
                              true}),
    RowName<Vanishing>);

// --- An input that is no regular file. ---

// A named pipe among the inputs has no bytes at positions, and opening it for reading would
// wait for a writer that never comes. It is refused like a file that cannot be opened. (An
// alarm ends the test should the open wait after all.)
TEST(NamedPipeInput, IsRefusedWithoutWaiting) {
  TempDir dir;
  const std::string pipe = dir.path("IA.ICAMA");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string good = dir.Write("good", sample::NumberedCalls(2));
  ::alarm(20);
  ScriptedServices ui;
  Program program(ui);
  program.ExtractClicked(dir.path("out.txt"), DefaultPrintOptionStates(), {pipe, good});
  EXPECT_EQ(MessageTexts(ui),
            (std::vector<std::string>{"Cannot open the input file " + pipe, Summary(2, 2)}));
  ui.ClearLog();
  program.AnalyseClicked(pipe);
  EXPECT_EQ(MessageTexts(ui), std::vector<std::string>{"Invalid Data File"});
  ::alarm(0);
}

// --- Cancel at any pump: after any record, and between the two files. ---

TEST(CancelEverywhere, KeepsExactlyTheLinesBeforeIt) {
  TempDir dir;
  const std::string first = dir.Write("first", sample::NumberedCalls(4));
  const std::string second = dir.Write("second", sample::NumberedCalls(5));
  const std::vector<std::string> clean = LinesOfACleanRun({first, second});
  ASSERT_EQ(clean.size(), 9u);
  constexpr int kPumpBetweenFiles = 5;  // after the first file's four records
  for (int k = 1; k <= 10; ++k) {
    SCOPED_TRACE("Cancel at pump " + std::to_string(k));
    const int lines = k < kPumpBetweenFiles ? k : k - 1;
    ScriptedServices ui;
    Program program(ui);
    ui.QueueAnswers({Answer::kYes});
    ui.set_pump_hook([&](int pump) {
      if (pump == k) program.CancelClicked();
    });
    program.ExtractClicked(dir.path("out.txt"), DefaultPrintOptionStates(), {first, second});
    EXPECT_EQ(Lines(ReadFileText(dir.path("out.txt"))), FirstLines(clean, lines));
    EXPECT_EQ(MessageTexts(ui),
              (std::vector<std::string>{"Do you Want to Terminate Extraction", Summary(lines, 2)}));
    EXPECT_EQ(ui.pumps(), k);
    EXPECT_FALSE(program.extraction_running());
    EXPECT_FALSE(program.scanner().is_open());
  }
}

}  // namespace
}  // namespace kavu
