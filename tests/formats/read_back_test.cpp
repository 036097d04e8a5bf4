// Each format as a user loads it: kavu-cli writes the sample, a generated file and a messy
// file (trunk groups holding commas, quotes, CR LF, control characters, NUL and bytes above
// 0x7F), and Python's own reader of the format (tests/formats/read_back.py) reads every call
// back, field by field equal to the text lines of the same run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "outputs/field_columns.h"
#include "tests/cli/cli_process.h"
#include "tests/fixtures/billing_bytes.h"
#include "tools/billing_generator.h"

namespace kavu {
namespace {

using namespace fixture;

// Calls whose values a text line cannot tell apart, for every format to write unharmed.
Bytes MessyFile() {
  FileBuilder file;
  file.Record(RecordBuilder()
                  .Owner("0AB12")
                  .Add(DateTimeDuration(8, 9, 30, 14, 5, 7, 300))
                  .Add(CalledNumber("007"))
                  .Add(Trunk(106, "a,\"\r\n\xE9", 12))
                  .Add(Trunk(105, "\"q\"", 3))
                  .Add(Charges(0)));
  file.Record(RecordBuilder()
                  .NoOwner()
                  .Add(DateTimeDuration(9, 1, 2, 0, 0, 0, 0))
                  .Add(TrunkWithLine(108, "\\\t\x01\x7F\xFF", 65535, 9))
                  .Add(TrunkWithLine(107, " ,, ", 0, 0))
                  .Add(ThirdPartyDigits(3, {0x12, 0x3F})));
  file.Record(RecordBuilder().Owner("99").Add(CalledNumber("1")));  // no time: no call
  file.Record(RecordBuilder()
                  .NoOwner()
                  .Add(DateTimeDuration(10, 12, 31, 23, 59, 59, 16777215))
                  .Add(Trunk(106, std::string_view("\n\0x", 3), 1))
                  .Add(ConnectionId(4294967295u)));
  return file.bytes();
}

Bytes GeneratedFile() {
  gen::GenerationRequest request;
  request.amount = 3000;
  request.seed = 7;
  return gen::GenerateBillingBytes(request);
}

struct Selection {
  const char* name;
  std::vector<FieldSlot> slots;  // empty: none, the serial number alone
};

std::string FieldList(const Selection& selection) {
  if (selection.slots.empty()) return "none";
  std::string list;
  for (FieldSlot s : selection.slots) list += (list.empty() ? "" : ",") + std::to_string(s);
  return list;
}

std::string Keys(const Selection& selection) {
  if (selection.slots.empty()) return std::string(kFieldColumns[0].key);
  std::string keys;
  for (FieldSlot s : selection.slots)
    keys += (keys.empty() ? "" : ",") + std::string(kFieldColumns[s].key);
  return keys;
}

const Selection kSelections[] = {
    {"default", {1, 2, 3, 4, 5, 6, 7, 8, 11}},
    {"all", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
    {"none", {}},
    {"trunks", {7, 8, 9, 10}},
};

class ReadBack : public testing::TestWithParam<const char*> {
 protected:
  // Extracts input in the format of the test and as text lines with each selection, and has
  // the independent reader compare them.
  void ExpectReadBackAsText(const std::string& input) {
    const std::string format = GetParam();
    for (const Selection& selection : kSelections) {
      const std::string text = dir_.path("calls.txt");
      const std::string output = dir_.path("calls." + format);
      const std::string fields = FieldList(selection);
      ASSERT_EQ(RunCli(dir_, {"extract", "-q", "-f", fields, "-o", text, input}).status, 0);
      const CliResult run =
          RunCli(dir_, {"extract", "--format", format, "-f", fields, "-o", output, input});
      ASSERT_EQ(run.status, 0) << selection.name << ": " << run.err;
      const std::string command = std::string(KAVU_PYTHON) + " '" + KAVU_READ_BACK + "' " + format +
                                  " '" + output + "' '" + text + "' " + Keys(selection);
      EXPECT_EQ(std::system(command.c_str()), 0) << selection.name << ": " << command;
    }
  }

  TempDir dir_;
};

TEST_P(ReadBack, TheSample) { ExpectReadBackAsText(KAVU_SAMPLES_DIR "/IA.ICAMA"); }

TEST_P(ReadBack, AGeneratedFile) { ExpectReadBackAsText(dir_.Write("generated", GeneratedFile())); }

TEST_P(ReadBack, AMessyFile) { ExpectReadBackAsText(dir_.Write("messy", MessyFile())); }

INSTANTIATE_TEST_SUITE_P(Formats, ReadBack, testing::Values("csv", "jsonl", "sqlite"));

}  // namespace
}  // namespace kavu
