// The call record: slot texts, and how slots carry over from one record to the next when
// nothing empties them in between.
#include "decode/call_fields.h"

#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "decode/record_decoder.h"
#include "tests/decode/decode_harness.h"

namespace kavu::decode_test {
namespace {

using namespace fixture;

// The values sit where the digit count or the integer width changes: 99 and 100, 4294967295 and
// 4294967296 (2^32), and the largest uint64_t, which has 20 digits.
TEST(CallFields, NumbersAreStoredAsPlainDecimalDigits) {
  const std::pair<uint64_t, std::string> cases[] = {
      {0, "0"},
      {7, "7"},
      {9, "9"},
      {10, "10"},
      {99, "99"},
      {100, "100"},
      {300, "300"},
      {16777215, "16777215"},
      {999999999, "999999999"},
      {1000000000, "1000000000"},
      {4294967295u, "4294967295"},
      {4294967296u, "4294967296"},
      {9999999999999999999u, "9999999999999999999"},
      {10000000000000000000u, "10000000000000000000"},
      {18446744073709551615u, "18446744073709551615"}};
  CallFields fields;
  for (const auto& [value, text] : cases) {
    fields.SetNumber(slot::kConnId, value);
    EXPECT_EQ(fields.Text(slot::kConnId), text);
  }
}

// Every digit count and its edges (10^k - 1, 10^k, 10^k + 1) and values spread over every
// bit width, against the standard library's formatting.
TEST(CallFields, WriteDecimalMatchesTheStandardFormattingAtEveryDigitCount) {
  std::vector<uint64_t> values;
  // The bound keeps power from wrapping: after the pass for 10^18 it becomes 10^19, which still
  // fits in 64 bits and ends the loop. Multiplying once more would wrap to a value below 10^19.
  for (uint64_t power = 1; power <= 1000000000000000000u; power *= 10)
    values.insert(values.end(), {power - 1, power, power + 1, 2 * power - 1, 5 * power + 3});
  // The shift is 0 to 63, so it stays defined, and the unsigned multiplication may wrap. The start
  // value is fixed, so every run tests the same 5000 values.
  for (uint64_t v = 0x9E3779B97F4A7C15u, i = 0; i < 5000; ++i, v = v * 6364136223846793005u + 1)
    values.push_back(v >> (v % 64));
  for (const uint64_t value : values) {
    // to_chars adds no terminating zero, so both texts are compared up to their end pointers. The
    // longest value has 20 digits and fits either array.
    char expected[24];
    const auto [end, ec] = std::to_chars(expected, expected + sizeof expected, value);
    char written[32];
    char* written_end = WriteDecimal(value, written);
    ASSERT_EQ(std::string_view(written, written_end), std::string_view(expected, end)) << value;
  }
}

// An emptied slot must look exactly like one never written, because package 168 stores its number
// only in an empty slot.
TEST(CallFields, NeverFilledAndEmptiedSlotsAreAlike) {
  CallFields fields;
  EXPECT_TRUE(fields.IsEmpty(slot::kUnused));
  EXPECT_EQ(fields.Text(slot::kUnused), "");
  fields.SetText(slot::kCalledId, "123");
  fields.Clear(slot::kCalledId);
  EXPECT_TRUE(fields.IsEmpty(slot::kCalledId));
  EXPECT_EQ(fields.Text(slot::kCalledId), "");
}

// Leaves fields as the previous record left them, which the tests below depend on. A failed ASSERT
// returns from this helper only; the calling test goes on.
void Decode(CallFields& fields, const Bytes& record) {
  const RecordBuffer buffer = Delivered(record);
  int offset = 0;
  ASSERT_TRUE(DecodeRecord(buffer, offset, fields).ok());
}

TEST(CallFields, SlotsARecordDoesNotWriteKeepTheEarlierRecordsValues) {
  CallFields fields;
  Decode(fields, RecordBuilder().Owner("123").Add(CalledNumber("555")).Add(Charges(9)));
  // No owner number, and a second called number that may only fill an empty slot 4.
  Decode(fields, RecordBuilder()
                     .NoOwner()
                     .Add(DateTimeDuration(8, 9, 30, 14, 5, 7, 300))
                     .Add(CalledNumberSecond("777")));
  EXPECT_EQ(fields.Text(slot::kCallingId), "123");
  EXPECT_EQ(fields.Text(slot::kCalledId), "555");
  EXPECT_EQ(fields.Text(slot::kUnits), "9");
  // The time comes from the second record, so that record was decoded and the older values above
  // survived it.
  EXPECT_EQ(fields.Text(slot::kTime), "14:05:07");
}

TEST(CallFields, SecondCalledNumberFillsASlotEmptiedAfterTheEarlierRecord) {
  CallFields fields;
  Decode(fields, RecordBuilder().NoOwner().Add(CalledNumber("555")));
  // Without this the slot would still hold 555 and the second record's 777 would be dropped.
  fields.Clear(slot::kCalledId);
  Decode(fields, RecordBuilder().NoOwner().Add(CalledNumberSecond("777")));
  EXPECT_EQ(fields.Text(slot::kCalledId), "777");
}

TEST(CallFields, CallingNumberPackageOverwritesTheOwnerNumber) {
  CallFields fields;
  // Owner number and package 170 share the calling number slot. The header is decoded first, so
  // the package's bytes 0x98 0x76 replace 123 with 9876.
  Decode(fields, RecordBuilder().Owner("123").Add(CallingNumberHex(170, {0x98, 0x76})));
  EXPECT_EQ(fields.Text(slot::kCallingId), "9876");
}

}  // namespace
}  // namespace kavu::decode_test
