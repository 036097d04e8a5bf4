#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/program.h"
#include "tests/fixtures/billing_bytes.h"
#include "tests/fixtures/scripted_services.h"

namespace kavu {
namespace {

using namespace fixture;

TEST(EndToEnd, OneRecordFileGivesTheDocumentedLine) {
  const Bytes record = RecordBuilder()
                           .Owner("123")
                           .Add(DateTimeDuration(8, 9, 30, 14, 5, 7, 300))
                           .Add(CalledNumber("987"));
  const Bytes expected{0x84, 0x19, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x12, 0x3F, 0x64, 0x08, 0x09,
                       0x1E, 0x0E, 0x05, 0x07, 0x00, 0x2C, 0x01, 0x00, 0x65, 0x03, 0x98, 0x7F};
  ASSERT_EQ(record, expected);

  TempDir dir;
  ScriptedServices ui;
  Program program(ui);
  std::string input = dir.Write("IA.ICAMA", record);
  program.ExtractClicked(dir.path("out.txt"), DefaultPrintOptionStates(), {input});
  EXPECT_EQ(ReadFileText(dir.path("out.txt")), "2008-09-30,14:05:07,123,987,300,,,,\r\n");
  ASSERT_FALSE(ui.messages().empty());
  EXPECT_EQ(ui.messages().back().text, "1 Records Have Been Written from 1 File");
}

// A record that cannot be decoded, or framing that cannot end, makes the file invalid data:
// with one file selected the run shows the critical message, writes no line for it and keeps
// the lines written before. A probe past the end of the file ends the file quietly.
TEST(EndToEnd, UndecodableDataEndsTheFileAsInvalidData) {
  const Bytes good = RecordBuilder()
                         .Owner("123")
                         .Add(DateTimeDuration(8, 9, 30, 14, 5, 7, 300))
                         .Add(CalledNumber("987"));
  const Bytes timed = DateTimeDuration(9, 1, 2, 3, 4, 5, 6);
  const std::string good_line = "2008-09-30,14:05:07,123,987,300,,,,\r\n";
  struct Case {
    std::string name;
    Bytes after_good;
    bool rejected;
  };
  const Case cases[] = {
      {"RecordOfLengthZero", {0x84, 0x00, 0x80}, true},
      {"BlockOfLengthZero", Concat({{0x81, 0x00, 0x00}, good}), true},
      {"HeaderShorterThanItsFlags", Concat({{0x84, 0x02}, good}), true},
      {"CallingNumberOfLengthZero",
       Concat({RecordBuilder().NoOwner().Add(timed).Add({142, 0, 0x12, 0x34}), good}), true},
      {"DigitsPastTheRecord",
       Concat({RecordBuilder().NoOwner().Add(timed).Add({101, 0x1F, 0x12}), good}), true},
      // Its missing bytes read as 0, and package number 0 is invalid data.
      {"RecordCutOffByTheEnd", RecordBuilder().NoOwner().Add(timed).Length(40), true},
      {"BlockHeaderInTheLastPosition", {0x81}, false},
      {"RecordStartInTheLastPosition", {0x84}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ScriptedServices ui;
    Program program(ui);
    std::string input = dir.Write("IA.ICAMA", Concat({good, c.after_good}));
    program.ExtractClicked(dir.path("out.txt"), DefaultPrintOptionStates(), {input});
    EXPECT_EQ(ReadFileText(dir.path("out.txt")), good_line);
    std::vector<std::string> texts;
    for (const auto& message : ui.messages()) texts.push_back(message.text);
    std::vector<std::string> expected;
    if (c.rejected) expected.push_back("Invalid DataFile. Cann't Proceed");
    expected.push_back("1 Records Have Been Written from 1 File");
    EXPECT_EQ(texts, expected);
  }
}

}  // namespace
}  // namespace kavu
