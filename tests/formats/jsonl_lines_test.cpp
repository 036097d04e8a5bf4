// JSON lines: keys from the field table, numbers as numbers and digit strings as strings,
// empty fields left out, every byte escaped or written in UTF-8 as JSON asks.
#include "outputs/jsonl_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/extract/extraction_fixture.h"

namespace kavu {
namespace {

using namespace fixture;

std::string Line(const CallFields& fields, const PrintOptionStates& states) {
  SelectedFields selected;
  CollectSelectedFields(states, selected);
  std::string line(kLongestJsonLine, '\0');
  line.resize(static_cast<size_t>(FormatJsonLine(fields, selected, line.data()) - line.data()));
  return line;
}

TEST(JsonLines, NumbersAreNumbersAndDigitStringsStayStrings) {
  CallFields fields;
  fields.SetNumber(slot::kSerialNumber, 12);
  fields.SetText(slot::kDate, "2008-09-30");
  fields.SetText(slot::kTime, "14:05:07");
  fields.SetText(slot::kCallingId, "0AB12");
  fields.SetText(slot::kCalledId, "007");
  fields.SetNumber(slot::kDuration, 0);
  fields.SetNumber(slot::kConnId, 4294967295u);
  fields.SetText(slot::kOgTrunk, "12-3");
  fields.SetNumber(slot::kIcTrunk, 65535);
  EXPECT_EQ(Line(fields, Fields({0, 1, 2, 3, 4, 5, 9, 10, 11})),
            "{\"serial_number\":12,\"date\":\"2008-09-30\",\"time\":\"14:05:07\","
            "\"calling_id\":\"0AB12\",\"called_id\":\"007\",\"duration\":0,"
            "\"og_trunk\":\"12-3\",\"ic_trunk\":\"65535\",\"conn_id\":4294967295}");
}

TEST(JsonLines, EmptyFieldsAreLeftOut) {
  CallFields fields;
  fields.SetText(slot::kTime, "14:05:07");
  fields.SetText(slot::kOgTgp, "   ");
  EXPECT_EQ(Line(fields, Fields({2, 6, 7, 17, 18})), "{\"time\":\"14:05:07\"}");
  EXPECT_EQ(Line(fields, Fields({17, 18})), "{}");
  fields.SetNumber(slot::kSerialNumber, 3);
  EXPECT_EQ(Line(fields, Fields({})), "{\"serial_number\":3}") << "nothing selected";
}

TEST(JsonLines, StringsAreEscapedAndWrittenInUtf8) {
  struct Case {
    const char* name;
    std::string value;  // the file's bytes, as the slot holds them
    std::string json;   // as the line writes them
  };
  const Case cases[] = {
      {"plain", "PSTN36", "\"PSTN36\""},
      {"comma and inner space", "a, b", "\"a, b\""},
      {"quote", "\"q\"", "\"\\\"q\\\"\""},
      {"backslash", "a\\b", "\"a\\\\b\""},
      {"CR LF and tab", "\r\n\t", "\"\\r\\n\\t\""},
      {"backspace and form feed", "\b\f", "\"\\b\\f\""},
      {"other control characters", std::string("\x01\x1F\0", 3), "\"\\u0001\\u001f\\u0000\""},
      {"DEL stays", "\x7F", "\"\x7F\""},
      {"bytes above 0x7F", "\xE9\x80\xFF", "\"\xC3\xA9\xC2\x80\xC3\xBF\""},
  };
  for (const Case& c : cases) {
    CallFields fields;
    fields.SetText(slot::kOgTgp, c.value);
    EXPECT_EQ(Line(fields, Fields({7})), "{\"og_tgp\":" + c.json + "}") << c.name;
  }
}

// Every byte below 0x20 is escaped, and DEL is not, at each place of the eight-byte words
// that the escape check reads at a time.
TEST(JsonLines, EveryControlByteIsEscapedAtEveryPlaceInAWord) {
  struct Case {
    char byte;
    const char* json;
  };
  const Case cases[] = {
      {'\x00', "\\u0000"}, {'\x01', "\\u0001"}, {'\x02', "\\u0002"}, {'\x03', "\\u0003"},
      {'\x04', "\\u0004"}, {'\x05', "\\u0005"}, {'\x06', "\\u0006"}, {'\x07', "\\u0007"},
      {'\x08', "\\b"},     {'\x09', "\\t"},     {'\x0A', "\\n"},     {'\x0B', "\\u000b"},
      {'\x0C', "\\f"},     {'\x0D', "\\r"},     {'\x0E', "\\u000e"}, {'\x0F', "\\u000f"},
      {'\x10', "\\u0010"}, {'\x11', "\\u0011"}, {'\x12', "\\u0012"}, {'\x13', "\\u0013"},
      {'\x14', "\\u0014"}, {'\x15', "\\u0015"}, {'\x16', "\\u0016"}, {'\x17', "\\u0017"},
      {'\x18', "\\u0018"}, {'\x19', "\\u0019"}, {'\x1A', "\\u001a"}, {'\x1B', "\\u001b"},
      {'\x1C', "\\u001c"}, {'\x1D', "\\u001d"}, {'\x1E', "\\u001e"}, {'\x1F', "\\u001f"},
      {'\x7F', "\x7F"},
  };
  constexpr size_t kLength = 17;  // two words and a byte
  for (const Case& c : cases) {
    for (size_t at = 0; at < kLength; ++at) {
      std::string value(kLength, 'x');
      value[at] = c.byte;
      const std::string json =
          std::string(at, 'x') + c.json + std::string(kLength - at - 1, 'x');
      CallFields fields;
      fields.SetText(slot::kOgTgp, value);
      EXPECT_EQ(Line(fields, Fields({7})), "{\"og_tgp\":\"" + json + "\"}")
          << "byte " << static_cast<int>(c.byte) << " at " << at;
    }
  }
}

// Digits without a leading zero are a number, in one word of eight bytes or more; any other
// byte, also one whose low seven bits are a digit's, makes a string.
TEST(JsonLines, ANumberFieldThatIsNoJsonNumberIsWrittenAsAString) {
  struct Case {
    std::string value;
    bool number;
  };
  const Case cases[] = {
      {"0", true},           {"9", true},           {"10", true},
      {"0012", false},       {"1x", false},         {"1:", false},
      {"1/", false},         {"12345678", true},    {"123456789012", true},
      {"12345678x", false},  {"1234567\xB9", false}, {"12345678\xB0", false},
      {"123456789:", false}, {"7-1", false},
  };
  for (const Case& c : cases) {
    CallFields fields;
    fields.SetText(slot::kZone, c.value);
    const std::string value = c.number ? c.value : "\"" + c.value + "\"";
    EXPECT_EQ(Line(fields, Fields({12})), "{\"zone\":" + value + "}") << c.value;
  }
}

TEST(JsonLines, TheLongestValuesFitTheRoom) {
  CallFields fields;
  const std::string controls(CallFields::kSlotCapacity, '\x01');
  for (FieldSlot s = 0; s < kPrintOptionCount; ++s) fields.SetText(s, controls);
  PrintOptionStates all{};
  all.fill(CheckState::kChecked);
  EXPECT_LE(Line(fields, all).size() + 1, kLongestJsonLine);
}

}  // namespace
}  // namespace kavu
