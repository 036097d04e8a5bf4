// The run with workers decoding ahead against the run alone: over generated files with random
// damage, for every field selection, several files with the invalid-file question answered
// both ways, a Cancel at a pump, and an output that runs full, the output's bytes, every call
// of the interaction services in order and the slots and scan state left behind are the same
// for -j 1, 2, 7 and the default.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "extract/parallel_decoder.h"
#include "outputs/call_filter.h"
#include "outputs/columnar_call_output.h"
#include "outputs/output_format.h"
#include "program/program.h"
#include "tests/extract/extraction_fixture.h"
#include "tests/formats/collected_calls.h"
#include "tests/fixtures/billing_bytes.h"
#include "tests/fixtures/scripted_services.h"
#include "tools/billing_generator.h"

#ifndef _WIN32
#include "tests/fixtures/file_size_limit.h"
#endif

namespace kavu {
namespace {

using fixture::Bytes;

// A generated file of about `bytes` bytes with `damage` bytes overwritten at random in its
// second half (a rejection there stops the file late, after many batches).
Bytes DamagedFile(uint64_t seed, int64_t bytes, int damage) {
  Bytes file = gen::GenerateBillingBytes({gen::GenerationRequest::Limit::kBytes, bytes, seed});
  std::mt19937_64 rng(seed);
  for (int i = 0; i < damage; ++i)
    file[file.size() / 2 + rng() % (file.size() / 2)] = static_cast<uint8_t>(rng());
  return file;
}

// What a run showed the user and left behind.
struct Observed {
  std::string output;
  std::vector<std::string> calls;  // every interaction call, as text
  std::vector<std::string> slots;
  int64_t records_read = 0;
  int64_t file_position = 0;
  bool continue_scan = false;

  bool operator==(const Observed&) const = default;
};

std::string Describe(const ScriptedServices::Call& call, const ScriptedServices& ui,
                     size_t& message) {
  std::string text = std::to_string(static_cast<int>(call.kind)) + " " + call.text + " " +
                     std::to_string(call.value);
  if (call.kind == ScriptedServices::CallKind::kShowMessage)
    text += " answer " + std::to_string(static_cast<int>(ui.messages()[message++].answer));
  return text;
}

struct Case {
  const char* name;
  std::vector<uint64_t> seeds;  // one generated file each
  int damage = 0;
  std::vector<Answer> answers;  // to "Check Data File" questions
  int cancel_pump = 0;          // 0: none
  bool cancel_outside_events = false;
  int64_t batch_bytes = 3000;
  const char* expected_message = "";     // one the run alone shows (the damage is met)
  int short_calls = 0;                   // a file of this many short timed calls instead
  std::vector<int64_t> file_bytes = {};  // by seed; 150,000 for each when empty
  int64_t output_limit = 0;              // bytes the output can take (POSIX only); 0: any
};

class ParallelExtractionTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    const Case& c = GetParam();
    if (c.short_calls != 0)
      inputs_.push_back(dir_.Write("short", fixture::FileOfCalls(c.short_calls)));
    for (size_t i = 0; i < c.seeds.size(); ++i)
      inputs_.push_back(dir_.Write(
          "in" + std::to_string(i),
          DamagedFile(c.seeds[i], c.file_bytes.empty() ? 150'000 : c.file_bytes[i], c.damage)));
  }

  Observed Run(int workers, const PrintOptionStates& options) const {
    return Run(workers, options, OutputFormat::kText, {});
  }

  // Sets the run up as the case says: the answers, the batches and the Cancel; and the workers
  // and the filter given.
  void Script(ScriptedServices& ui, Program& program, int workers,
              const CallFilter& filter) const {
    const Case& c = GetParam();
    for (Answer a : c.answers) ui.QueueAnswers({a});
    program.set_workers(workers);
    program.set_batch_bytes(c.batch_bytes);
    program.set_call_filter(filter);
    ui.set_pump_hook([&ui, &program, c](int pump) {
      if (pump != c.cancel_pump) return;
      if (c.cancel_outside_events)
        ui.ConfirmCancelOutsideEvents();
      else
        program.CancelClicked();
    });
  }

  // What the run left behind: the slots and the scan state.
  static void NoteWhatIsLeft(const Program& program, Observed& seen) {
    for (FieldSlot s = 0; s < slot::kCount; ++s) seen.slots.emplace_back(program.fields().Text(s));
    seen.records_read = program.scanner().records_read();
    seen.file_position = program.scanner().file_position();
    seen.continue_scan = program.scanner().continue_scan();
  }

  Observed Run(int workers, const PrintOptionStates& options, OutputFormat format,
               const CallFilter& filter) const {
    ScriptedServices ui;
    Program program(ui);
    Script(ui, program, workers, filter);
    program.set_output_format(format);
    const std::string output = dir_.path("out-" + std::to_string(workers));
    EXPECT_EQ(Extract(program, output, options), ExtractStart::kRan);
    Observed seen;
    seen.output = fixture::ReadFileText(output);
    size_t message = 0;
    for (const ScriptedServices::Call& call : ui.calls()) {
      seen.calls.push_back(Describe(call, ui, message));
      // Each worker count writes a file of its own: a message names it as the output.
      if (const size_t at = seen.calls.back().find(output); at != std::string::npos)
        seen.calls.back().replace(at, output.size(), "OUTPUT");
    }
    NoteWhatIsLeft(program, seen);
    return seen;
  }

  void ExpectSameForEveryWorkerCount(const PrintOptionStates& options) const {
    const Observed alone = Run(1, options);
    const std::string expected = GetParam().expected_message;
    EXPECT_TRUE(std::any_of(alone.calls.begin(), alone.calls.end(), [&](const std::string& call) {
      return call.find(expected) != std::string::npos;
    }));
    for (int workers : {2, 7, DefaultWorkerCount()}) {
      SCOPED_TRACE("workers " + std::to_string(workers));
      const Observed parallel = Run(workers, options);
      EXPECT_EQ(parallel.output, alone.output);
      EXPECT_EQ(parallel.calls, alone.calls);
      EXPECT_EQ(parallel.slots, alone.slots);
      EXPECT_TRUE(parallel == alone);
    }
  }

  ExtractStart Extract(Program& program, const std::string& output,
                       const PrintOptionStates& options) const {
#ifndef _WIN32
    if (GetParam().output_limit != 0) {
      fixture::FileSizeLimit limit(static_cast<rlim_t>(GetParam().output_limit));
      return program.ExtractClicked(output, options, inputs_);
    }
#endif
    return program.ExtractClicked(output, options, inputs_);
  }

  // Every format of lines under every kind of filter, for a few selections.
  void ExpectEveryFormatAndFilterTheSameForEveryWorkerCount() const {
    PrintOptionStates all{};
    all.fill(CheckState::kChecked);
    const std::vector<PrintOptionStates> selections{DefaultPrintOptionStates(), all,
                                                    fixture::Fields({}), fixture::Fields({0, 7})};
    const CallFilter filters[] = {
        {},
        {"2022-01-01 00:00:00", "2024-01-01 00:00:00"},  // about a third of the calls
        {"", "", "0"},                                   // calling numbers that start with 0
        {"", "", "", "5"},
        {"", "", "", "FFFF"},  // no call: slot 0 stays empty
    };
    for (const OutputFormat format :
         {OutputFormat::kText, OutputFormat::kCsv, OutputFormat::kJsonLines}) {
      for (const CallFilter& filter : filters) {
        for (const PrintOptionStates& options : selections) {
          const Observed alone = Run(1, options, format, filter);
          for (int workers : {2, 5, DefaultWorkerCount()}) {
            SCOPED_TRACE("format " + std::to_string(static_cast<int>(format)) + ", filter " +
                         filter.since + filter.calling_prefix + filter.called_prefix +
                         ", workers " + std::to_string(workers));
            const Observed parallel = Run(workers, options, format, filter);
            EXPECT_EQ(parallel.output, alone.output);
            EXPECT_EQ(parallel.calls, alone.calls);
            EXPECT_EQ(parallel.slots, alone.slots);
            EXPECT_TRUE(parallel == alone);
          }
        }
      }
    }
  }

  fixture::TempDir dir_;
  std::vector<std::string> inputs_;
};

// Each print option alone, none, all and the window's defaults.
std::vector<PrintOptionStates> EverySelection() {
  std::vector<PrintOptionStates> selections;
  PrintOptionStates none{};
  none.fill(CheckState::kUnchecked);
  for (int i = 0; i < kPrintOptionCount; ++i) {
    PrintOptionStates one = none;
    one[static_cast<size_t>(i)] = CheckState::kChecked;
    selections.push_back(one);
  }
  PrintOptionStates all = none;
  all.fill(CheckState::kChecked);
  selections.push_back(none);
  selections.push_back(all);
  selections.push_back(DefaultPrintOptionStates());
  return selections;
}

TEST_P(ParallelExtractionTest, ShowsAndLeavesWhatTheRunAloneDoesForEveryFieldSelection) {
  for (const PrintOptionStates& options : EverySelection()) ExpectSameForEveryWorkerCount(options);
}

// Files that the run with workers and the run alone read, for the lines and for the columns.
// Files of one batch or less, which the run reads alone, between files the workers take,
// damaged so that some of them end early: the workers go on with the next.
const Case kFilesOfOneBatchOrLess{"FilesOfOneBatchOrLessAmongLargerOnes",
                                  {14, 15, 16, 17, 18, 19},
                                  2,
                                  {Answer::kYes, Answer::kYes, Answer::kYes, Answer::kYes,
                                   Answer::kYes},
                                  0,
                                  false,
                                  20'000,
                                  "",
                                  0,
                                  {20'000, 150'000, 3'000, 90'000, 20'001, 150'000}};
const Case kDamagedContinue{"DamagedSeveralFilesContinue", {3, 4, 5}, 3, {Answer::kYes, Answer::kYes}};
const Case kDamagedStop{"DamagedSeveralFilesStop", {6, 7, 8}, 3, {Answer::kNo}};
const Case kBatchesOfOneByte{"BatchesOfOneByte", {10}, 1, {}, 0, false, 1};
const Case kCancelAtAPump{"CancelClickedAtAPump", {11, 12}, 0, {}, 700};
const Case kCancelOutsideTheEvents{"CancelOutsideTheEvents", {13}, 0, {}, 1234, true};

INSTANTIATE_TEST_SUITE_P(
    Files, ParallelExtractionTest,
    ::testing::Values(
        Case{"Undamaged", {1}, 0, {}},
        Case{"UndamagedInBatchesOfTheDefaultSize",
             {2},
             0,
             {},
             0,
             false,
             ParallelDecoder::kBatchBytes,
             "",
             0,
             {700'000}},
        kFilesOfOneBatchOrLess, kDamagedContinue, kDamagedStop, Case{"DamagedOneFile", {9}, 2, {}},
        kBatchesOfOneByte, kCancelAtAPump, kCancelOutsideTheEvents,
        // Lines more than twice as long as their records: the workers' room runs out.
        Case{"ShortRecordsLongLines", {}, 0, {}, 0, false, 3000, "", 4000}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// The formats of lines and the filters take the workers too, with the bytes of the run alone.
class ParallelFormatsTest : public ParallelExtractionTest {};

TEST_P(ParallelFormatsTest, EveryFormatAndFilterShowsAndLeavesWhatTheRunAloneDoes) {
  ExpectEveryFormatAndFilterTheSameForEveryWorkerCount();
}

INSTANTIATE_TEST_SUITE_P(
    Files, ParallelFormatsTest,
    ::testing::Values(Case{"DamagedSeveralFilesContinue", {3, 4}, 3, {Answer::kYes}},
                      Case{"CancelClickedAtAPump", {11, 12}, 0, {}, 700},
                      // jsonl lines many times longer than their records: the room runs out.
                      Case{"ShortRecordsLongLines", {}, 0, {}, 0, false, 3000, "", 4000}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// The scripted services of a run into the columnar output, which, as the Python module's do,
// have the output hand over its calls before every message; it notes how many had come.
class HandingOverServices : public ScriptedServices {
 public:
  explicit HandingOverServices(ColumnarCallOutput& sink, const CollectedCalls& collected)
      : sink_(sink), collected_(collected) {}
  Answer ShowMessage(std::string_view text, MessageStyle style, std::string_view title) override {
    sink_.HandOverCalls();
    calls_at_messages.push_back(collected_.calls.size());
    return ScriptedServices::ShowMessage(text, style, title);
  }
  std::vector<size_t> calls_at_messages;

 private:
  ColumnarCallOutput& sink_;
  const CollectedCalls& collected_;
};

// The columnar output (the Python module's) takes the calls the workers keep for it: its
// calls, their blocks and parts, where each message comes among them, and what the run shows
// and leaves behind, are those of the run alone, for a few selections and filters.
class ParallelColumnsTest : public ParallelExtractionTest {
 protected:
  struct Seen {
    Observed observed;
    CollectedCalls columns;
    std::vector<size_t> calls_at_messages;
  };

  Seen RunColumns(int workers, const PrintOptionStates& options, const CallFilter& filter) const {
    SelectedFields selected;
    CollectSelectedFields(options, selected);
    Seen seen;
    // Blocks and parts of a few hundred calls and less: their ends fall inside batches.
    ColumnarCallOutput sink(
        selected, 500, [&](CallPart&& part) { seen.columns.Add(std::move(part)); }, 128);
    HandingOverServices ui(sink, seen.columns);
    Program program(ui);
    Script(ui, program, workers, filter);
    EXPECT_EQ(program.ExtractInto(sink, options, inputs_), ExtractStart::kRan);
    size_t message = 0;
    for (const ScriptedServices::Call& call : ui.calls())
      seen.observed.calls.push_back(Describe(call, ui, message));
    NoteWhatIsLeft(program, seen.observed);
    seen.calls_at_messages = ui.calls_at_messages;
    return seen;
  }
};

TEST_P(ParallelColumnsTest, TheColumnsAndWhatTheRunShowsAreThoseOfTheRunAlone) {
  PrintOptionStates all{};
  all.fill(CheckState::kChecked);
  const std::vector<PrintOptionStates> selections{DefaultPrintOptionStates(), all,
                                                  fixture::Fields({0, 7})};
  const CallFilter filters[] = {{}, {"2022-01-01 00:00:00", "2024-01-01 00:00:00"}};
  for (const CallFilter& filter : filters) {
    for (const PrintOptionStates& options : selections) {
      const Seen alone = RunColumns(1, options, filter);
      for (int workers : {2, DefaultWorkerCount()}) {
        SCOPED_TRACE("filter " + filter.since + ", workers " + std::to_string(workers));
        const Seen parallel = RunColumns(workers, options, filter);
        EXPECT_EQ(parallel.columns.calls, alone.columns.calls);
        EXPECT_EQ(parallel.columns.files, alone.columns.files);
        EXPECT_EQ(parallel.columns.sizes, alone.columns.sizes);
        EXPECT_EQ(parallel.calls_at_messages, alone.calls_at_messages);
        EXPECT_EQ(parallel.observed.calls, alone.observed.calls);
        EXPECT_TRUE(parallel.observed == alone.observed);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ParallelColumnsTest,
    ::testing::Values(kDamagedContinue, kDamagedStop, kBatchesOfOneByte, kCancelAtAPump,
                      kCancelOutsideTheEvents, kFilesOfOneBatchOrLess),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

#ifndef _WIN32
// An output that runs full while its lines are written out in the background: the run ends
// at the same record, with the same lines in the file, the same messages (the failed write
// and a summary that counts only the whole lines in the file) and the same slots and scan
// state, however many workers decode ahead.
class ParallelWriteFailureTest : public ParallelExtractionTest {};

TEST_P(ParallelWriteFailureTest, EndsWhereTheRunAloneEnds) {
  PrintOptionStates all{};
  all.fill(CheckState::kChecked);
  const CallFilter most_calls = {"2022-01-01 00:00:00"};  // about two thirds of the calls
  struct Output {
    const char* name;
    OutputFormat format;
    PrintOptionStates options;
    CallFilter filter;
  };
  const Output outputs[] = {
      {"text, default fields", OutputFormat::kText, DefaultPrintOptionStates(), {}},
      {"text, every field", OutputFormat::kText, all, {}},
      {"text, filtered", OutputFormat::kText, all, most_calls},
      {"csv", OutputFormat::kCsv, DefaultPrintOptionStates(), {}},
      {"jsonl", OutputFormat::kJsonLines, DefaultPrintOptionStates(), {}},
  };
  for (const Output& o : outputs) {
    SCOPED_TRACE(o.name);
    const Observed alone = Run(1, o.options, o.format, o.filter);
    // The run alone ends with the failed write, the summary, and the bar and status emptied.
    ASSERT_GE(alone.calls.size(), 4u);
    EXPECT_NE(alone.calls[alone.calls.size() - 4].find("Cannot write to the output file OUTPUT"),
              std::string::npos);
    for (int workers : {2, 7, DefaultWorkerCount()}) {
      SCOPED_TRACE("workers " + std::to_string(workers));
      const Observed parallel = Run(workers, o.options, o.format, o.filter);
      EXPECT_EQ(parallel.output, alone.output);
      EXPECT_EQ(parallel.calls, alone.calls);
      EXPECT_TRUE(parallel == alone);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ParallelWriteFailureTest,
    ::testing::Values(
        // Several buffers of lines reach the file before the fault, which comes in the first
        // or in the second file, by format and fields.
        Case{"InTheFirstFile", {21, 22}, 0, {}, 0, false, 20'000, "", 0, {2'000'000, 500'000},
             1'500'000},
        Case{"InTheSecondFile", {23, 24}, 0, {}, 0, false, 20'000, "", 0, {1'000'000, 2'000'000},
             1'800'000}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });
#endif  // _WIN32

// A Cancel confirmed at any record, among them those the run decodes itself (the first of a
// batch that follows a record without a time, where the workers' assumption does not hold)
// with records of the same batch still to come: the scan ends there, as alone, and no later
// record is pumped for, written or met.
TEST(ParallelExtractionCancel, AtAnyRecordEndsTheScanThere) {
  fixture::FileBuilder file;
  for (int i = 0; i < 40; ++i)
    file.Record(fixture::TimedCall(static_cast<uint8_t>(i)))
        .Record(fixture::RecordBuilder().Owner("123").Add(fixture::CalledNumber("555")));
  fixture::TempDir dir;
  const std::string input = dir.Write("in", file.bytes());
  for (int pump = 1; pump <= 80; ++pump) {
    SCOPED_TRACE("Cancel at pump " + std::to_string(pump));
    std::vector<std::string> outputs, calls;
    for (int workers : {1, 2}) {
      ScriptedServices ui;
      Program program(ui);
      program.set_workers(workers);
      program.set_batch_bytes(200);
      ui.set_pump_hook([&](int at) {
        if (at == pump) program.CancelClicked();
      });
      const std::string output = dir.path("out-" + std::to_string(workers));
      ASSERT_EQ(program.ExtractClicked(output, DefaultPrintOptionStates(), {input}),
                ExtractStart::kRan);
      outputs.push_back(fixture::ReadFileText(output));
      std::string seen = std::to_string(ui.pumps()) + " pumps;";
      for (const ScriptedServices::Call& call : ui.calls()) seen += " " + call.text;
      calls.push_back(seen);
    }
    EXPECT_EQ(outputs[1], outputs[0]);
    EXPECT_EQ(calls[1], calls[0]);
  }
}

}  // namespace
}  // namespace kavu
