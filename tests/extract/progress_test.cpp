// The extraction progress bar: moved by the printed lines in steps of a hundredth of the
// file, never set to its maximum before the file is done, with the step carried over from
// file to file and from run to run.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/extract/extraction_fixture.h"

namespace kavu {
namespace {

using namespace fixture;

using Bars = std::vector<double>;

// One 25-byte call followed by 975 fillers: 1000 bytes, so the call's line sets step 2.
Bytes CallThenFillers() { return FileBuilder().Record(TimedCall(1)).Filler(975).bytes(); }

Bars ExtractionBars(const FreshProgram& program) {
  return program.ui.progress_values(ProgressBar::kExtraction);
}

TEST(ExtractionProgress, AFileUnderAHundredBytesMovesTheBarOnlyWhenDone) {
  FreshProgram program;
  program.Extract({program.Input("A", FileOfCalls(3))});  // 75 bytes
  EXPECT_EQ(ExtractionBars(program), (Bars{100, 0}));
  EXPECT_EQ(program.LastMessage(), "3 Records Have Been Written from 1 File");
}

TEST(ExtractionProgress, LinesNeverSetTheBarAtOrAboveItsMaximum) {
  struct Case {
    const char* name;
    Bytes file;  // 100 to 199 bytes: one byte per step
    Bars bars;
    int64_t last_step;  // follows the step even where the bar was left alone
  };
  FileBuilder reaching;
  reaching.Filler(24);
  for (uint8_t s = 0; s < 3; ++s) reaching.Record(TimedCall(s));
  reaching.Filler(50);
  const Case cases[] = {
      {"the last line passes the maximum", FileOfCalls(4), {26, 51, 76, 100, 0}, 101},
      {"the last line reaches the maximum", reaching.bytes(), {50, 75, 100, 0}, 100},
  };
  for (const Case& c : cases) {
    FreshProgram program;
    program.Extract({program.Input("A", c.file)});
    EXPECT_EQ(ExtractionBars(program), c.bars) << c.name;
    EXPECT_EQ(program.core.extraction_bar().last_step(), c.last_step) << c.name;
  }
}

TEST(ExtractionProgress, TheBarFollowsTheMaximumItIsGiven) {
  FreshProgram program;
  program.ui.set_progress_max(ProgressBar::kExtraction, 50);
  program.Extract({program.Input("A", FileOfCalls(4))});  // two bytes per step
  EXPECT_EQ(ExtractionBars(program), (Bars{13, 25, 38, 50, 0}));
}

TEST(ExtractionProgress, AStepEqualToTheLastOneLeftByTheFileBeforeIsNotShown) {
  FreshProgram program;
  const std::string a = program.Input("A", CallThenFillers());
  const std::string b = program.Input("B", CallThenFillers());
  program.Extract({a, b});
  EXPECT_EQ(ExtractionBars(program), (Bars{2, 100, 100, 0}));
}

TEST(ExtractionProgress, TheLastStepCarriesOverToTheNextRun) {
  FreshProgram program;
  const std::string a = program.Input("A", CallThenFillers());
  program.Extract({a});
  program.ui.ClearLog();
  program.Extract({a});
  EXPECT_EQ(ExtractionBars(program), (Bars{100, 0}));

  FreshProgram fresh;
  fresh.Extract({fresh.Input("A", CallThenFillers())});
  EXPECT_EQ(ExtractionBars(fresh), (Bars{2, 100, 0})) << "a freshly started program";
}

TEST(ExtractionProgress, ASmallFileKeepsTheStepOfTheFileBefore) {
  FreshProgram program;
  const std::string big = program.Input("A", CallThenFillers());
  const std::string small = program.Input("B", FileOfCalls(2));
  const std::string big_again = program.Input("C", CallThenFillers());
  program.Extract({big, small, big_again});
  // The small file has no bytes per step: its lines leave step 2, which C's line repeats.
  EXPECT_EQ(ExtractionBars(program), (Bars{2, 100, 100, 100, 0}));
}

}  // namespace
}  // namespace kavu
