// CSV rows: the header of captions, quoting and doubled quotes where a value needs them, the
// file's bytes as Latin-1 written in UTF-8, and the same slots as a text line.
#include "outputs/csv_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/extract/extraction_fixture.h"

namespace kavu {
namespace {

using namespace fixture;

SelectedFields Selection(const PrintOptionStates& states) {
  SelectedFields selected;
  CollectSelectedFields(states, selected);
  return selected;
}

std::string Header(const PrintOptionStates& states) {
  std::string line(kLongestCsvLine, '\0');
  line.resize(static_cast<size_t>(FormatCsvHeader(Selection(states), line.data()) - line.data()));
  return line;
}

std::string Row(const CallFields& fields, const PrintOptionStates& states) {
  std::string line(kLongestCsvLine, '\0');
  line.resize(
      static_cast<size_t>(FormatCsvLine(fields, Selection(states), line.data()) - line.data()));
  return line;
}

TEST(CsvLines, TheHeaderHoldsTheCaptionsOfThePrintedSlots) {
  PrintOptionStates all{};
  all.fill(CheckState::kChecked);
  EXPECT_EQ(Header(DefaultPrintOptionStates()),
            "Date,Time,Calling ID,Called ID,Duration,Units,OG Tgp,IC Tgp,ConnID");
  EXPECT_EQ(Header(Fields({})), "Serial Number") << "nothing selected prints the serial number";
  EXPECT_EQ(Header(Fields({19, 0})), "Serial Number,3rd Party Digit");
  EXPECT_EQ(Header(all).substr(0, 24), "Serial Number,Date,Time,");
}

TEST(CsvLines, AValueIsQuotedOnlyWhenItHoldsACommaAQuoteOrALineEnd) {
  struct Case {
    const char* name;
    std::string value;  // the file's bytes, as the slot holds them
    std::string field;  // as the row writes it
  };
  const Case cases[] = {
      {"plain", "PSTN36", "PSTN36"},
      {"empty", "", ""},
      {"inner space", "A B", "A B"},
      {"comma", "A,B", "\"A,B\""},
      {"quote", "say \"hi\"", "\"say \"\"hi\"\"\""},
      {"lone quote", "\"", "\"\"\"\""},
      {"CR LF", "a\r\nb", "\"a\r\nb\""},
      {"lone LF", "\n", "\"\n\""},
      {"lone CR", "x\r", "\"x\r\""},
      {"byte above 0x7F", "caf\xE9", "caf\xC3\xA9"},
      {"0x80 and 0xFF", "\x80\xFF", "\xC2\x80\xC3\xBF"},
      {"everything at once", "a,\"\r\n\xE9", "\"a,\"\"\r\n\xC3\xA9\""},
      {"semicolon and tab stay bare", "a;\tb", "a;\tb"},
  };
  for (const Case& c : cases) {
    CallFields fields;
    fields.SetText(slot::kTime, "14:05:07");
    fields.SetText(slot::kOgTgp, c.value);
    fields.SetText(slot::kIcTgp, "IC");
    EXPECT_EQ(Row(fields, Fields({2, 7, 8})), "14:05:07," + c.field + ",IC") << c.name;
  }
}

// Of the control bytes only CR and LF make a value quoted, at each place of the eight-byte
// words that the quoting check reads at a time; every other one, and DEL, stays bare.
TEST(CsvLines, OfTheControlBytesOnlyALineEndIsQuotedAtEveryPlaceInAWord) {
  constexpr size_t kLength = 17;  // two words and a byte
  std::string bytes;
  for (int b = 0; b < 0x20; ++b) bytes += static_cast<char>(b);
  bytes += '\x7F';
  for (const char byte : bytes) {
    const bool quoted = byte == '\r' || byte == '\n';
    for (size_t at = 0; at < kLength; ++at) {
      std::string value(kLength, 'x');
      value[at] = byte;
      CallFields fields;
      fields.SetText(slot::kOgTgp, value);
      EXPECT_EQ(Row(fields, Fields({7})), quoted ? "\"" + value + "\"" : value)
          << "byte " << static_cast<int>(byte) << " at " << at;
    }
  }
}

TEST(CsvLines, ValuesAreTrimmedOfSpacesAsInATextLine) {
  CallFields fields;
  fields.SetText(slot::kOgTgp, "  A,B ");
  fields.SetText(slot::kIcTgp, "      ");
  EXPECT_EQ(Row(fields, Fields({7, 8, 17})), "\"A,B\",,");
}

TEST(CsvLines, TheLongestValuesFitTheRoom) {
  CallFields fields;
  const std::string quotes(CallFields::kSlotCapacity, '"');
  for (FieldSlot s = 0; s < kPrintOptionCount; ++s) fields.SetText(s, quotes);
  PrintOptionStates all{};
  all.fill(CheckState::kChecked);
  const std::string row = Row(fields, all);
  EXPECT_NE(row.find("\"" + std::string(2 * quotes.size(), '"') + "\""), std::string::npos)
      << "a trunk group of quotes, each doubled";
  EXPECT_LE(row.size() + 2, kLongestCsvLine);
}

}  // namespace
}  // namespace kavu
