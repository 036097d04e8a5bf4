// The report of a complete analysis: which records fill the two rows, how files end, the
// record count and size cells, the progress bar and the repainting of the cells.
#include <algorithm>

#include "tests/analyse/analyser_harness.h"

namespace kavu::analyser_test {
namespace {

const Call kFirst{8, 9, 30, 14, 5, 9, "123", "987"};
const Call kMiddle{8, 10, 1, 0, 0, 1, "555", "556"};
const Call kLast{9, 1, 2, 3, 4, 5, "4444", "777"};
const Row kFirstRow{"30-09-2008", "14:05:09", "123", "987"};
const Row kLastRow{"02-01-2009", "03:04:05", "4444", "777"};

// Appends fillers, or a block when there is room for one, so that the next piece starts at
// the 1-based file position `position`.
void PlaceAt(FileBuilder& file, size_t position) {
  const size_t gap = position - 1 - file.bytes().size();
  if (gap >= 3)
    file.Block(static_cast<uint16_t>(gap));
  else
    file.Filler(static_cast<int>(gap));
}

TEST_F(AnalyserTest, OneRecordFileShowsTheSameCallInBothRows) {
  Analyse(CallRecord(kFirst));
  EXPECT_EQ(CellTexts(), Report(kFirstRow, kFirstRow, "1", "0"));
  EXPECT_TRUE(ui_.messages().empty());
}

TEST_F(AnalyserTest, SlotsNeverFilledShowHyphensForTheDateAndBlanksElsewhere) {
  Analyse(RecordBuilder().NoOwner().Add(Charges(5)));
  EXPECT_EQ(CellTexts(), Report(kEmptyRow, kEmptyRow, "1", "0"));
}

TEST_F(AnalyserTest, OnlyTheFirstAndTheLastRecordAreDecoded) {
  // The middle record holds a package number that would be rejected if it were decoded.
  const Bytes damaged =
      RecordBuilder().NoOwner().Add(DateTimeDuration(7, 7, 7, 7, 7, 7, 7)).Add({99, 0});
  Analyse(FileBuilder()
              .Record(CallRecord(kFirst))
              .Record(CallRecord(kMiddle))
              .Record(damaged)
              .Record(CallRecord(kLast))
              .bytes());
  EXPECT_EQ(CellTexts(), Report(kFirstRow, kLastRow, "4", "0"));
  EXPECT_TRUE(ui_.messages().empty());
}

TEST_F(AnalyserTest, D18LastRecordShowsOnlyTheValuesItHolds) {
  // The last record has no owner and no package 100: its row is empty where it writes
  // nothing, instead of showing what the first record left in those slots.
  Analyse(FileBuilder()
              .Record(CallRecord(kFirst))
              .Record(CallRecord(kMiddle))
              .Record(RecordBuilder().NoOwner().Add(CalledNumber("222")))
              .bytes());
  EXPECT_EQ(CellTexts(), Report(kFirstRow, {"--", "", "", "222"}, "3", "0"));
}

TEST_F(AnalyserTest, LastRecordWithoutPackagesLeavesTheLastRowEmpty) {
  const struct {
    const char* name;
    Bytes last;
  } cases[] = {
      {"no owner", RecordBuilder().NoOwner()},
      {"owner only", RecordBuilder().Owner("31")},  // the header writes slot 3 all the same
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Analyse(FileBuilder().Record(CallRecord(kFirst)).Record(c.last).bytes());
    EXPECT_EQ(CellTexts(), Report(kFirstRow, kEmptyRow, "2", "0"));
  }
}

TEST_F(AnalyserTest, HowTheFileEndsDoesNotChangeWhichRecordIsLast) {
  // A last record whose final three bytes (the duration of package 100) lie beyond the end
  // of the file: they read as 0, and the record still decodes.
  Bytes cut = RecordBuilder()
                  .Owner("4444")
                  .Add(CalledNumber("777"))
                  .Add(DateTimeDuration(9, 1, 2, 3, 4, 5, 60));
  cut.resize(cut.size() - 3);

  const struct {
    const char* name;
    Bytes tail;
  } cases[] = {
      {"ends with the record", {}},
      {"fillers after the record", FileBuilder().Filler(3).bytes()},
      {"a unit after the record", FileBuilder().Unit32().bytes()},
      {"a block running past the end", {0x81, 0x00, 0x10, 0x00}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Analyse(FileBuilder()
                .Record(CallRecord(kFirst))
                .Record(CallRecord(kMiddle))
                .Record(CallRecord(kLast))
                .Raw(c.tail)
                .bytes());
    EXPECT_EQ(CellTexts(), Report(kFirstRow, kLastRow, "3", "0"));
  }
  {
    SCOPED_TRACE("record cut off by the end of the file");
    Analyse(FileBuilder().Record(CallRecord(kFirst)).Record(CallRecord(kMiddle)).Raw(cut).bytes());
    EXPECT_EQ(CellTexts(), Report(kFirstRow, kLastRow, "3", "0"));
  }
}

TEST_F(AnalyserTest, FileSizeCellShowsMegabytes) {
  // A 1.5 MB file: a record, then blocks to the size.
  FileBuilder file;
  file.Record(CallRecord(kFirst));
  while (file.bytes().size() + 65'535 <= 1'572'864) file.Block(65'535);
  file.Filler(static_cast<int>(1'572'864 - file.bytes().size()));
  ASSERT_EQ(file.bytes().size(), 1'572'864u);
  Analyse(file.bytes());
  EXPECT_EQ(ui_.report(kFileSize), "   1.5 MB");
  EXPECT_EQ(ui_.report(kTotalRecords), "   1");
}

TEST_F(AnalyserTest, FileWithoutRecordsShowsAnEmptyReportNotAStaleRecord) {
  // 131,072 bytes of blocks and fillers, no record.
  const Bytes no_record = FileBuilder().Block(65'535).Block(65'535).Filler(2).bytes();
  ASSERT_EQ(no_record.size(), 131'072u);
  const Cells empty_report = Report(kEmptyRow, kEmptyRow, "0", "0.12");

  Analyse(no_record, "fresh.ICAMA");
  EXPECT_EQ(CellTexts(), empty_report) << "in a freshly started program";

  Analyse(CallRecord(kFirst));  // leaves its record in the buffer
  ui_.ClearLog();
  Analyse(no_record, "after.ICAMA");
  EXPECT_EQ(CellTexts(), empty_report) << "after a file with a record";
  EXPECT_TRUE(ui_.messages().empty());
}

TEST_F(AnalyserTest, FileShorterThanTheBarMaximumCompletes) {
  // 250 bytes with the bar maximum of 300: there is no step to show, and no failure.
  FileBuilder file;
  file.Record(CallRecord(kFirst));
  file.Filler(static_cast<int>(250 - file.bytes().size()));
  Analyse(file.bytes());
  EXPECT_EQ(CellTexts(), Report(kFirstRow, kFirstRow, "1", "0"));
  EXPECT_TRUE(ui_.messages().empty());
  EXPECT_EQ(AnalysisProgress(), std::vector<double>{0});
}

TEST_F(AnalyserTest, BarShowsEachGrownStepWithinItsMaximumThenRests) {
  // 30,000 bytes with the bar maximum of 300: a step is 100 bytes of FilePosition, the
  // position behind each record.
  const Bytes record = CallRecord(kFirst);
  ASSERT_EQ(record.size(), 25u);
  FileBuilder file;
  file.Record(record);  // behind it 26:     step 0, not grown
  PlaceAt(file, 150);
  file.Record(record);  // 175:    step 1
  file.Record(record);  // 200:    step 2
  PlaceAt(file, 210);
  file.Record(record);  // 235:    step 2 again, not shown
  PlaceAt(file, 1'000);
  file.Record(record);  // 1,025:  step 10
  PlaceAt(file, 29'900);
  file.Record(record);  // 29,925: step 299
  PlaceAt(file, 29'990);
  // A record of 199 bytes cut off after 11: behind it 30,189, step 301, beyond the maximum.
  // Its one package is passed over by length, so it decodes with its bytes missing.
  const Bytes long_record = RecordBuilder().NoOwner().Add(SkipRulePackage(191));
  file.Raw(Bytes(long_record.begin(), long_record.begin() + 11));
  ASSERT_EQ(file.bytes().size(), 30'000u);

  Analyse(file.bytes());
  EXPECT_EQ(AnalysisProgress(), (std::vector<double>{1, 2, 10, 299, 0}));
  EXPECT_EQ(ui_.progress(ProgressBar::kAnalysis), 0);
  EXPECT_EQ(ui_.report(kTotalRecords), "   7");
}

TEST_F(AnalyserTest, BarShowsItsMaximumWhenTheLastRecordEndsTheFile) {
  // 30,000 bytes with the bar maximum of 300: behind the last record lies 30,001, step 300.
  const Bytes record = CallRecord(kFirst);
  FileBuilder file;
  file.Record(record);
  PlaceAt(file, 30'000 - record.size() + 1);
  file.Record(record);
  ASSERT_EQ(file.bytes().size(), 30'000u);

  Analyse(file.bytes());
  EXPECT_EQ(AnalysisProgress(), (std::vector<double>{300, 0}));
  EXPECT_EQ(ui_.report(kTotalRecords), "   2");
}

TEST_F(AnalyserTest, CellsShowWaitWhileScanningAndAreRepaintedWithTheReport) {
  Analyse(FileBuilder().Record(CallRecord(kFirst)).Record(CallRecord(kLast)).bytes());

  std::vector<ScriptedServices::Call> cell_calls;
  for (const ScriptedServices::Call& call : ui_.calls())
    if (call.kind == ScriptedServices::CallKind::kSetReportText ||
        call.kind == ScriptedServices::CallKind::kRefreshReport)
      cell_calls.push_back(call);
  ASSERT_GE(cell_calls.size(), 20u);
  for (int i = 0; i < kReportCellCount; ++i) {
    SCOPED_TRACE(i);
    const ScriptedServices::Call& set = cell_calls[2 * i];
    const ScriptedServices::Call& refresh = cell_calls[2 * i + 1];
    EXPECT_EQ(set.kind, ScriptedServices::CallKind::kSetReportText);
    EXPECT_EQ(set.cell, i);
    EXPECT_EQ(set.text, kWaitText);
    EXPECT_EQ(refresh.kind, ScriptedServices::CallKind::kRefreshReport);
    EXPECT_EQ(refresh.cell, i);
  }
  // After the Wait texts, every cell gets its report text and is repainted after it.
  const Cells expected = Report(kFirstRow, kLastRow, "2", "0");
  for (int i = 0; i < kReportCellCount; ++i) {
    SCOPED_TRACE(i);
    auto is_cell = [i](const ScriptedServices::Call& c) { return c.cell == i; };
    auto last_set = std::find_if(cell_calls.rbegin(), cell_calls.rend(), [&](const auto& c) {
      return is_cell(c) && c.kind == ScriptedServices::CallKind::kSetReportText;
    });
    auto last_refresh = std::find_if(cell_calls.rbegin(), cell_calls.rend(), [&](const auto& c) {
      return is_cell(c) && c.kind == ScriptedServices::CallKind::kRefreshReport;
    });
    ASSERT_NE(last_set, cell_calls.rend());
    EXPECT_EQ(last_set->text, expected[i]);
    EXPECT_LT(last_refresh - cell_calls.rbegin(), last_set - cell_calls.rbegin())
        << "the report text is repainted";
  }
  EXPECT_EQ(ui_.pumps(), 0) << "an analysis lets no window events through";
}

TEST_F(AnalyserTest, InputFileIsClosedOnEveryEnding) {
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"report", CallRecord(kFirst)},
      {"empty report", FileBuilder().Filler(4).bytes()},
      {"rejected package", RecordBuilder().NoOwner().Add({201, 0})},
      {"read outside the record", RecordBuilder().NoOwner().Add({101, 0x1F, 0x12})},
      {"block of length 0", {0x81, 0x00, 0x00, 0x80}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Analyse(c.file);
    EXPECT_FALSE(program_.scanner().is_open());
  }
}

}  // namespace
}  // namespace kavu::analyser_test
