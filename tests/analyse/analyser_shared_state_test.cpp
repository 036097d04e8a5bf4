// The analyser works on the same scanner and call record as the extraction run, but neither
// starts from what the other left in the slots (D18), and an analysis never starts inside an
// extraction.
#include "tests/analyse/analyser_harness.h"

namespace kavu::analyser_test {
namespace {

const Call kAnalysedLast{9, 1, 2, 3, 4, 5, "4444", "777"};

class AnalyserSharedStateTest : public AnalyserTest {
 protected:
  // Extracts the file of `bytes` with the window's nine print options and returns the lines.
  std::string Extract(const Bytes& bytes) { return ExtractFiles({bytes}); }
};

TEST_F(AnalyserSharedStateTest, D18ExtractionAfterAnAnalysisStartsFromEmptySlots) {
  Analyse(FileBuilder()
              .Record(CallRecord({8, 9, 30, 14, 5, 9, "123", "987"}))
              .Record(CallRecord(kAnalysedLast))
              .bytes());
  // Proves that the analysis filled the called number; otherwise its absence from the extracted
  // line would mean nothing.
  ASSERT_EQ(ui_.report(kLastCalled), "   777");

  // A record without package 100 prints no line; the next one shows only its own values.
  const std::string lines = Extract(FileBuilder()
                                        .Record(RecordBuilder().NoOwner().Add(CalledNumber("999")))
                                        .Record(RecordBuilder()
                                                    .NoOwner()
                                                    .Add(DateTimeDuration(10, 2, 3, 4, 5, 6, 7))
                                                    .Add(Trunk(106, "MOB15 ", 3)))
                                        .bytes());
  // 999 comes from the first record, which printed no line itself. The calling number is empty
  // here; a slot left by the analysis would show 4444.
  EXPECT_EQ(lines, "2010-02-03,04:05:06,,999,7,,MOB15,,\r\n")
      << "the called number carries over within the run, nothing from the analysis";
}

TEST_F(AnalyserSharedStateTest, D18CalledNumberOfAnAnalysisDoesNotHoldAgainstPackage168) {
  // The 777 decoded here must be gone before the extraction: a called number still in the slot
  // would stand against the 888 of the other package.
  Analyse(CallRecord(kAnalysedLast));
  const Bytes second_called = RecordBuilder()
                                  .NoOwner()
                                  .Add(DateTimeDuration(10, 2, 3, 4, 5, 6, 7))
                                  .Add(CalledNumberSecond("888"));
  const std::string lines =
      Extract(FileBuilder().Record(second_called).Record(second_called).bytes());
  EXPECT_EQ(lines,
            "2010-02-03,04:05:06,,888,7,,,,\r\n"
            "2010-02-03,04:05:06,,888,7,,,,\r\n");
}

TEST_F(AnalyserSharedStateTest, D18AnalysisAfterAnExtractionShowsNoDateItLeft) {
  ASSERT_EQ(Extract(CallRecord({8, 9, 30, 14, 5, 9, "123", "987"})),
            "2008-09-30,14:05:09,123,987,60,,,,\r\n");
  // This record has no package 100, so a date kept from the extraction would appear as 30-09-2008
  // instead of the hyphens. As the one record of the file it fills both rows.
  Analyse(RecordBuilder().NoOwner().Add(CalledNumber("321")));
  EXPECT_EQ(CellTexts(), Report({"--", "", "", "321"}, {"--", "", "", "321"}, "1", "0"));
}

TEST_F(AnalyserSharedStateTest, AnalyseDoesNothingWhileAnExtractionRuns) {
  const std::string analysed = dir_.Write("other.ICAMA", CallRecord(kAnalysedLast));
  bool clicked = false;
  ui_.set_pump_hook([&](int pump) {
    // One click is enough; later pumps let the extraction go on to its end.
    if (pump != 1) return;
    // A failed ASSERT in the hook leaves the lambda, not the test; `clicked` then stays false and
    // the last check fails too.
    ASSERT_TRUE(program_.extraction_running());
    const RecordScanner& scan = program_.scanner();
    const int64_t position = scan.file_position();
    const int64_t records = scan.records_read();
    const size_t calls = ui_.calls().size();
    program_.AnalyseClicked(analysed);
    clicked = true;
    EXPECT_EQ(ui_.calls().size(), calls) << "the analysis talks to nobody";
    EXPECT_EQ(scan.file_position(), position);
    EXPECT_EQ(scan.records_read(), records);
    EXPECT_TRUE(scan.is_open()) << "the extracted file stays open";
    // The other file holds the called number 777, so decoding it would have filled this slot.
    EXPECT_TRUE(program_.fields().IsEmpty(slot::kCalledId)) << "the analysed file was not decoded";
  });
  Extract(FileBuilder()
              .Record(CallRecord({8, 9, 30, 14, 5, 9, "123", "987"}))
              .Record(CallRecord({8, 9, 30, 14, 6, 0, "124", "988"}))
              .bytes());
  // Without this the test would pass even if the extraction pumped no events and the hook did not
  // run.
  EXPECT_TRUE(clicked);
}

TEST_F(AnalyserSharedStateTest, AnalyseClickedBetweenTwoRecordsLeavesTheExtractionWhole) {
  const std::string analysed = dir_.Write("other.ICAMA", CallRecord(kAnalysedLast));
  // Here the click comes at every pump, so also between the two records, when an analysis that
  // started would take over the shared scanner and slots.
  ui_.set_pump_hook([&](int) { program_.AnalyseClicked(analysed); });
  const std::string lines = Extract(FileBuilder()
                                        .Record(CallRecord({8, 9, 30, 14, 5, 9, "123", "987"}))
                                        .Record(CallRecord({8, 9, 30, 14, 6, 0, "124", "988"}))
                                        .bytes());
  EXPECT_EQ(lines,
            "2008-09-30,14:05:09,123,987,60,,,,\r\n"
            "2008-09-30,14:06:00,124,988,60,,,,\r\n");
  // An analysis begins by writing the Wait text into the cells, so the absence of such calls means
  // that none started.
  for (const ScriptedServices::Call& call : ui_.calls())
    EXPECT_NE(call.kind, ScriptedServices::CallKind::kSetReportText);
  EXPECT_EQ(ui_.messages().back().text, "2 Records Have Been Written from 1 File");
}

}  // namespace
}  // namespace kavu::analyser_test
