// How an analysis ends when it cannot report: a missing name, a file that cannot be read, a
// package that is rejected, damage inside a record and framing that cannot end.
#include "tests/analyse/analyser_harness.h"

namespace kavu::analyser_test {
namespace {

const Call kGood{8, 9, 30, 14, 5, 9, "123", "987"};

// The record with byte `value` at its 1-based position.
Bytes WithByte(Bytes record, size_t position, uint8_t value) {
  // Position 1 is index 0. at() throws for a position outside the record, 0 included, because 0 -
  // 1 wraps round to the largest size_t.
  record.at(position - 1) = value;
  return record;
}

class AnalyserFailureTest : public AnalyserTest {
 protected:
  // Fills the cells with a report, so that a failure that empties them shows.
  void AnalyseAGoodFileFirst() {
    Analyse(CallRecord(kGood), "good.ICAMA");
    ASSERT_EQ(ui_.report(kTotalRecords), "   1");
    // Without this, the good file's calls would count in the checks of messages, calls and
    // progress that follow.
    ui_.ClearLog();
  }

  void ExpectOnlyMessage(std::string_view text, std::string_view title) {
    // Fatal, because the lines below index the first message; a failure leaves this helper, not
    // the test that called it.
    ASSERT_EQ(ui_.messages().size(), 1u) << ::testing::PrintToString(MessageTexts());
    EXPECT_EQ(ui_.messages()[0].text, text);
    EXPECT_EQ(ui_.messages()[0].style, MessageStyle::kCritical);
    EXPECT_EQ(ui_.messages()[0].title, title);
  }
};

TEST_F(AnalyserFailureTest, EmptyNameAsksForOneAndTouchesNothingElse) {
  AnalyseAGoodFileFirst();
  const Cells before = CellTexts();
  // A reference, so the checks after the click read the scanner's state at that time, while the
  // three values below are copies from before it.
  const RecordScanner& scan = program_.scanner();
  const int64_t size_before = scan.file_size();
  const int64_t position_before = scan.file_position();
  const int64_t records_before = scan.records_read();
  // If the position were still 1, an unchanged value could not be told from a restarted scan.
  ASSERT_GT(position_before, 1) << "the good file's scan left the position behind its record";

  program_.AnalyseClicked("");

  ExpectOnlyMessage("Please Enter A Valid Input File Name", "ERROR");
  EXPECT_EQ(CellTexts(), before);
  EXPECT_TRUE(AnalysisProgress().empty()) << "the bar is not touched";
  EXPECT_EQ(ui_.calls().size(), 1u) << "nothing but the message";
  EXPECT_FALSE(scan.is_open());
  EXPECT_EQ(scan.file_size(), size_before) << "no file was looked at";
  EXPECT_EQ(scan.file_position(), position_before) << "a scan starts only with a file opened";
  EXPECT_EQ(scan.records_read(), records_before);
}

TEST_F(AnalyserFailureTest, NameThatOpensNoFileIsInvalidData) {
  // The second name is absent because the good file is written as good.ICAMA, not under Analyse's
  // default name IA.ICAMA.
  const std::string names[] = {
      "   ",  // blanks are not an empty name
      dir_.path("IA.ICAMA"),
      dir_.root().string(),  // a folder
  };
  for (const std::string& name : names) {
    SCOPED_TRACE('"' + name + '"');
    AnalyseAGoodFileFirst();
    program_.AnalyseClicked(name);
    ExpectOnlyMessage("Invalid Data File", "ERROR");
    EXPECT_EQ(CellTexts(), EmptyCells());
  }
}

TEST_F(AnalyserFailureTest, RejectedPackageShowsOnlyItsOwnMessage) {
  const struct {
    const char* name;
    Bytes package;
    const char* message;
    const char* title;
  } packages[] = {
      {"number below 100", {99, 0}, "Invalid DataFile. Cann't Proceed", "Check Data File"},
      {"number above 200", {201, 0}, "Invalid DataFile. Cann't Proceed", "Check Data File"},
      {"not enabled",
       {104, 0},
       "Pack Message 104 Received. This Feature is not Enabled at Present. Cann't Proceed.",
       "Contact The Programmer"},
  };
  const Bytes good = CallRecord(kGood);
  // An extraction of several files runs first: the analysis still uses the wording for one
  // file and asks nothing.
  ExtractFiles({good, good, good});
  // Shows that the run over several files did take place; without it the check of the one-file
  // wording would prove nothing.
  ASSERT_EQ(ui_.messages().back().text, "3 Records Have Been Written from 3 Files");
  for (const auto& p : packages) {
    // The date package comes before the rejected one, so values may already be decoded when the
    // record fails; the cells must be empty all the same.
    const Bytes rejected =
        RecordBuilder().NoOwner().Add(DateTimeDuration(9, 1, 1, 1, 1, 1, 1)).Add(p.package);
    // With the bad record last, two good ones come before it, and still no half report may show.
    const struct {
      const char* where;
      Bytes file;
    } files[] = {
        {"in the first record", FileBuilder().Record(rejected).Record(good).Record(good).bytes()},
        {"in the last record", FileBuilder().Record(good).Record(good).Record(rejected).bytes()},
        {"in the only record", rejected},
    };
    for (const auto& f : files) {
      SCOPED_TRACE(std::string(p.name) + " " + f.where);
      AnalyseAGoodFileFirst();
      // Should a question be asked after all, this answers it, and ExpectOnlyMessage then fails on
      // the style, which has to be kCritical.
      ui_.QueueAnswers({Answer::kNo});
      Analyse(f.file);
      ExpectOnlyMessage(p.message, p.title);
      EXPECT_EQ(CellTexts(), EmptyCells());
      EXPECT_FALSE(program_.scanner().is_open());
    }
  }
}

TEST_F(AnalyserFailureTest, ReadOutsideTheRecordIsInvalidData) {
  // Digit counts of 31 that overrun the record, and a record too short for its header.
  const struct {
    const char* name;
    Bytes record;
  } damaged[] = {
      {"called number", RecordBuilder().Owner("12").Add(CalledNumber("34")).Add({101, 0x1F, 0x56})},
      {"owner number", WithByte(RecordBuilder().Owner("12").Add(CalledNumber("34")), 8, 0x1F)},
      {"header beyond a two-byte record", {0x84, 0x02}},
  };
  const Bytes good = CallRecord(kGood);
  for (const auto& d : damaged) {
    // The first and the last record are the ones an analysis decodes, so the damage is put there;
    // in a middle record it would go unseen.
    const struct {
      const char* where;
      Bytes file;
    } files[] = {
        {"first", FileBuilder().Record(d.record).Record(good).bytes()},
        {"last", FileBuilder().Record(good).Record(d.record).bytes()},
    };
    for (const auto& f : files) {
      SCOPED_TRACE(std::string(d.name) + " in the " + f.where + " record");
      AnalyseAGoodFileFirst();
      Analyse(f.file);
      ExpectOnlyMessage("Invalid Data File", "ERROR");
      EXPECT_EQ(CellTexts(), EmptyCells());
    }
  }
}

TEST_F(AnalyserFailureTest, FramingOfLengthZeroIsInvalidData) {
  const Bytes good = CallRecord(kGood);
  // A length of 0 gives the scan no way forward. Unlike a bad package, it counts in the middle of
  // a file too, because the scan walks the framing of records it does not decode.
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"record of length 0 first", FileBuilder().Raw({0x84, 0x00}).Record(good).bytes()},
      {"block of length 0 first", FileBuilder().Raw({0x81, 0x00, 0x00}).Record(good).bytes()},
      {"record of length 0 after a record",
       FileBuilder().Record(good).Raw({0x84, 0x00}).Record(good).bytes()},
      {"block of length 0 after a record",
       FileBuilder().Record(good).Filler().Raw({0x81, 0x00, 0x00}).bytes()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AnalyseAGoodFileFirst();
    Analyse(c.file);
    ExpectOnlyMessage("Invalid Data File", "ERROR");
    EXPECT_EQ(CellTexts(), EmptyCells());
  }
}

}  // namespace
}  // namespace kavu::analyser_test
