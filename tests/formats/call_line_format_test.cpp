// Lines formatted ahead without their serial number: with the number put in where the format
// says, each is byte for byte the line its format writes for the numbered call, for every
// format of lines, selection, number and kind of value.
#include "outputs/call_line_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outputs/csv_lines.h"
#include "outputs/jsonl_lines.h"
#include "outputs/record_line.h"
#include "tests/extract/extraction_fixture.h"

namespace kavu {
namespace {

using namespace fixture;

// The line the format writes for the call in fields, numbered by slot 0.
std::string NumberedLine(OutputFormat format, const CallFields& fields,
                         const SelectedFields& selected) {
  std::string line(kLongestJsonLine, '\0');
  char* end = nullptr;
  switch (format) {
    case OutputFormat::kCsv:
      end = FormatCsvLine(fields, selected, line.data());
      break;
    case OutputFormat::kJsonLines:
      end = FormatJsonLine(fields, selected, line.data());
      break;
    default:
      end = FormatRecordLine(fields, selected, line.data());
  }
  line.resize(static_cast<size_t>(end - line.data()));
  return line;
}

// The line formatted without the number, with serial's digits put in at serial_at().
std::string LineNumberedAfterwards(const CallLineFormat& format, const CallFields& fields,
                                   const std::string& serial) {
  std::string line(format.longest_line(), '\0');
  line.resize(static_cast<size_t>(format.FormatUnnumbered(fields, line.data()) - line.data()));
  if (format.serial_at() != CallLineFormat::kNoSerial) line.insert(format.serial_at(), serial);
  return line;
}

// Calls whose values are plain, empty, or need quotes, escapes or two bytes in UTF-8.
std::vector<CallFields> SampleCalls() {
  std::vector<CallFields> calls(3);
  for (FieldSlot s = 1; s < slot::kCount; ++s) calls[0].SetText(s, "V" + std::to_string(s));
  calls[1].SetText(slot::kDate, "2024-03-04");
  calls[1].SetText(slot::kTime, "10:00:00");
  calls[1].SetText(slot::kOgTgp, "A,\"B\"\r\n\xE9\x01\\");
  calls[1].SetText(slot::kDuration, "0012");
  calls[2].SetText(slot::kTime, "23:59:59");
  calls[2].SetText(slot::kCallingId, "123");
  return calls;
}

std::vector<PrintOptionStates> Selections() {
  PrintOptionStates all{};
  all.fill(CheckState::kChecked);
  std::vector<PrintOptionStates> selections{
      Fields({}), all, DefaultPrintOptionStates(), Fields({0}), Fields({0, 7}), Fields({5, 19})};
  for (int s = 0; s < kPrintOptionCount; ++s) selections.push_back(Fields({s}));
  return selections;
}

TEST(CallLineFormat, ANumberPutInAfterwardsGivesTheFormatsOwnLine) {
  for (const OutputFormat format :
       {OutputFormat::kText, OutputFormat::kCsv, OutputFormat::kJsonLines}) {
    for (const PrintOptionStates& states : Selections()) {
      SelectedFields selected;
      CollectSelectedFields(states, selected);
      const CallLineFormat line_format(format, selected);
      for (const CallFields& call : SampleCalls()) {
        for (const uint64_t serial : {1ull, 9ull, 10ull, 12345678901ull}) {
          CallFields numbered = call;
          numbered.SetNumber(slot::kSerialNumber, serial);
          const std::string expected = NumberedLine(format, numbered, selected);
          SCOPED_TRACE(expected);
          EXPECT_EQ(LineNumberedAfterwards(line_format, call, std::to_string(serial)), expected);
          EXPECT_LE(expected.size() + 2, line_format.longest_line());
        }
      }
    }
  }
}

}  // namespace
}  // namespace kavu
