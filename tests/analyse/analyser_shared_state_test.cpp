// The analyser works on the same call record and scan state as the extraction run: what one
// leaves in the slots, the other starts from, and an analysis never starts inside an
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

TEST_F(AnalyserSharedStateTest, ExtractionAfterAnAnalysisStartsFromTheSlotsItLeft) {
  Analyse(FileBuilder()
              .Record(CallRecord({8, 9, 30, 14, 5, 9, "123", "987"}))
              .Record(CallRecord(kAnalysedLast))
              .bytes());
  ASSERT_EQ(ui_.report(kLastCalled), "   777");

  const std::string lines = Extract(FileBuilder()
                                        // No package 100: the date and time of the analysed last
                                        // record are still there, so this record prints with them.
                                        .Record(RecordBuilder().NoOwner().Add(CalledNumber("999")))
                                        .bytes());
  EXPECT_EQ(lines, "2009-01-02,03:04:05,4444,999,60,,,,\r\n");
}

TEST_F(AnalyserSharedStateTest, CalledNumberLeftByAnAnalysisHoldsAgainstPackage168) {
  Analyse(CallRecord(kAnalysedLast));
  const Bytes second_called = RecordBuilder()
                                  .NoOwner()
                                  .Add(DateTimeDuration(10, 2, 3, 4, 5, 6, 7))
                                  .Add(CalledNumberSecond("888"));
  const std::string lines =
      Extract(FileBuilder().Record(second_called).Record(second_called).bytes());
  // The first line keeps the analysed called number; the line emptied slot 4, so the second
  // record's package 168 fills it.
  EXPECT_EQ(lines,
            "2010-02-03,04:05:06,4444,777,7,,,,\r\n"
            "2010-02-03,04:05:06,,888,7,,,,\r\n");
}

TEST_F(AnalyserSharedStateTest, AnalysisAfterAnExtractionShowsTheDateItLeft) {
  ASSERT_EQ(Extract(CallRecord({8, 9, 30, 14, 5, 9, "123", "987"})),
            "2008-09-30,14:05:09,123,987,60,,,,\r\n");
  // The line emptied slots 2 to 19 but not the date, which a record without package 100
  // therefore shows.
  Analyse(RecordBuilder().NoOwner().Add(CalledNumber("321")));
  EXPECT_EQ(CellTexts(),
            Report({"30-09-2008", "", "", "321"}, {"30-09-2008", "", "", "321"}, "1", "0"));
}

TEST_F(AnalyserSharedStateTest, AnalyseDoesNothingWhileAnExtractionRuns) {
  const std::string analysed = dir_.Write("other.ICAMA", CallRecord(kAnalysedLast));
  bool clicked = false;
  ui_.set_pump_hook([&](int pump) {
    if (pump != 1) return;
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
    EXPECT_TRUE(program_.fields().IsEmpty(slot::kCalledId)) << "the analysed file was not decoded";
  });
  Extract(FileBuilder()
              .Record(CallRecord({8, 9, 30, 14, 5, 9, "123", "987"}))
              .Record(CallRecord({8, 9, 30, 14, 6, 0, "124", "988"}))
              .bytes());
  EXPECT_TRUE(clicked);
}

TEST_F(AnalyserSharedStateTest, AnalyseClickedBetweenTwoRecordsLeavesTheExtractionWhole) {
  const std::string analysed = dir_.Write("other.ICAMA", CallRecord(kAnalysedLast));
  ui_.set_pump_hook([&](int) { program_.AnalyseClicked(analysed); });
  const std::string lines = Extract(FileBuilder()
                                        .Record(CallRecord({8, 9, 30, 14, 5, 9, "123", "987"}))
                                        .Record(CallRecord({8, 9, 30, 14, 6, 0, "124", "988"}))
                                        .bytes());
  EXPECT_EQ(lines,
            "2008-09-30,14:05:09,123,987,60,,,,\r\n"
            "2008-09-30,14:06:00,124,988,60,,,,\r\n");
  for (const ScriptedServices::Call& call : ui_.calls())
    EXPECT_NE(call.kind, ScriptedServices::CallKind::kSetReportText);
  EXPECT_EQ(ui_.messages().back().text, "2 Records Have Been Written from 1 File");
}

}  // namespace
}  // namespace kavu::analyser_test
