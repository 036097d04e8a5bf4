// Faults the fuzz targets found, each rebuilt from its minimised input with the fixtures.
#include <gtest/gtest.h>

#include "program/program.h"
#include "tests/fixtures/billing_bytes.h"
#include "tests/fixtures/scripted_services.h"
#include "tests/robustness/run_outcome.h"

namespace kavu {
namespace {

using namespace fixture;
using outcome::Lines;
using outcome::MessageTexts;
using outcome::Summary;

// A Cancel confirmed after a record whose file goes on with framing that cannot end (a block of
// length 0): the search after the Cancel meets it. The Cancel stands: no rejection message or
// question follows, and no further file is processed.
TEST(FuzzFindings, ConfirmedCancelBeforeDamagedFramingEndsTheRun) {
  const Bytes damaged =
      Concat({RecordBuilder().Owner("1").Add(DateTimeDuration(8, 9, 30, 14, 5, 7, 5)),
              {0x81, 0x00, 0x00}});
  for (int files : {1, 2}) {
    SCOPED_TRACE(std::to_string(files) + " files");
    TempDir dir;
    const std::string input = dir.Write("IA.ICAMA", damaged);
    const std::vector<std::string> inputs(static_cast<size_t>(files), input);
    ScriptedServices ui;
    Program program(ui);
    ui.QueueAnswers({Answer::kYes});
    ui.set_pump_hook([&](int) { program.CancelClicked(); });
    program.ExtractClicked(dir.path("out.txt"), DefaultPrintOptionStates(), inputs);
    EXPECT_EQ(MessageTexts(ui),
              (std::vector<std::string>{"Do you Want to Terminate Extraction", Summary(1, files)}));
    EXPECT_EQ(ui.pumps(), 1);
    EXPECT_EQ(Lines(ReadFileText(dir.path("out.txt"))).size(), 1u);
  }
}

}  // namespace
}  // namespace kavu
