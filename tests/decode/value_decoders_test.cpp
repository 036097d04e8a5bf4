// The value decoders: packed digit fields, six-character names and little-endian numbers,
// and their refusal to read outside the record.
#include "decode/value_decoders.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/decode/decode_harness.h"

namespace kavu::decode_test {
namespace {

// A record whose bytes from position `at` on are `field`, preceded by filler bytes.
RecordBuffer FieldAt(int at, const Bytes& field, uint8_t next = 0) {
  // Positions count from 1, so `at` - 1 filler bytes put the field exactly at `at`: for 8, seven
  // bytes of 0xAA come first. RecordLength is then at - 1 plus the field's size, and `next` lies
  // at the position after that.
  return Delivered(Concat({Bytes(static_cast<size_t>(at - 1), 0xAA), field}), next);
}

// The slot the decoders write to in these tests; any slot would do.
constexpr FieldSlot kSlot = slot::kCalledId;

Bytes Repeated(size_t count, uint8_t byte) { return Bytes(count, byte); }

// The 31-digit case takes fifteen pairs of "98" for its thirty leading digits and adds the single
// "7" itself.
std::string Pairs(const std::string& pair, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += pair;
  return text;
}

struct DigitsCase {
  std::string name;
  Bytes field;
  std::string digits;
  // One for the count byte plus the digit count halved and rounded up: 5 digits take 3 bytes and
  // move 4, 19 digits take 10 bytes and move 11.
  int moved;  // how far RecordOffset moves
};

TEST(ReadPackedDigits, ReadsTheDigitsAndMovesPastTheField) {
  // Only the low five bits of the first byte count digits, so 0xE5 means 5 and 0x1F is the largest
  // count, 31. Each digit byte gives its high nibble first.
  const DigitsCase cases[] = {
      {"OddCountDropsTheLastLowNibble", {0x05, 0x12, 0x34, 0x5F}, "12345", 4},
      {"EvenCount", {0x06, 0x98, 0x76, 0x54}, "987654", 4},
      {"CountZero", {0x00}, "", 1},
      {"OneDigit", {0x01, 0x7F}, "7", 2},
      {"DigitBytesArePaddedToTwoCharacters", {0x04, 0x0A, 0x05}, "0A05", 3},
      {"NibblesAboveNineAreLetters", {0x06, 0xAB, 0xCD, 0xEF}, "ABCDEF", 4},
      {"LettersInsideTheCount", {0x03, 0xBC, 0x1F}, "BC1", 3},
      {"Count0x13IsNineteen", Concat({{0x13}, Repeated(10, 0x12)}), "1212121212121212121", 11},
      {"Count0xE5IgnoresTheTopThreeBits", {0xE5, 0x12, 0x34, 0x56}, "12345", 4},
      {"Count0x1FIsThirtyOne", Concat({{0x1F}, Repeated(15, 0x98), {0x76}}), Pairs("98", 15) + "7",
       17},
  };
  for (const DigitsCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The 0x99 behind the field would show up as extra nines if a digit too many were read.
    const RecordBuffer record = FieldAt(8, Concat({c.field, {0x99}}));
    int offset = 8;
    CallFields fields;
    // The old text makes the count of zero meaningful: the slot must be overwritten with an empty
    // string, not left alone.
    fields.SetText(kSlot, "old");
    ASSERT_TRUE(ReadPackedDigits(record, offset, fields, kSlot));
    EXPECT_EQ(fields.Text(kSlot), c.digits);
    EXPECT_EQ(offset, 8 + c.moved);
  }
}

TEST(ReadPackedDigits, FieldMayEndOnTheByteAfterTheRecord) {
  // The last digit byte is position RecordLength + 1, the byte that follows the record.
  const RecordBuffer record = FieldAt(8, {0x04, 0x12}, 0x34);
  // RecordLength is 9 here, so the digit bytes are at 9 and 10. The offset ends at 11, which is
  // already outside what the record covers.
  int offset = 8;
  CallFields fields;
  ASSERT_TRUE(ReadPackedDigits(record, offset, fields, kSlot));
  EXPECT_EQ(fields.Text(kSlot), "1234");
  EXPECT_EQ(offset, 11);
}

struct OutsideCase {
  std::string name;
  Bytes field;  // from position 8 to RecordLength; position RecordLength + 1 is 0
  // The offset handed to the decoder, which need not be where the field starts.
  int at;
};

TEST(ReadPackedDigits, FieldOutsideTheRecordIsRefusedAndNothingChanges) {
  // Six digits need positions 9 to 11, but a RecordLength of 9 covers only up to 10. With no field
  // at all RecordLength is 7, so even the count byte at 9 is out of reach.
  const OutsideCase cases[] = {
      {"CountByteBeyondTheByteAfterTheRecord", {}, 9},
      {"CountAsksForOneByteTooMany", {0x06, 0x12}, 8},
      {"CountOf31InAShortRecord", {0x1F, 0x12, 0x34}, 8},
  };
  for (const OutsideCase& c : cases) {
    SCOPED_TRACE(c.name);
    const RecordBuffer record = FieldAt(8, c.field);
    int offset = c.at;
    CallFields fields;
    fields.SetText(kSlot, "old");
    EXPECT_FALSE(ReadPackedDigits(record, offset, fields, kSlot));
    EXPECT_EQ(fields.Text(kSlot), "old");
    EXPECT_EQ(offset, c.at);
  }
}

struct NumberCase {
  std::string name;
  Bytes bytes;
  int width;
  uint32_t value;
};

// Every byte value, in runs of every length around the eight bytes written at a time, each
// against two digits looked up one byte at a time.
TEST(WriteHexBytes, WritesTwoUpperCaseDigitsPerByteAndNothingElseCounts) {
  // The slack leaves readable bytes behind the last value, for a run that ends at 256.
  uint8_t bytes[256 + RecordBuffer::kReadSlack] = {};
  // The factor 7 is odd, so the products wrap modulo 256 without repeating: 37 gives 262, stored
  // as 6.
  for (int b = 0; b < 256; ++b) bytes[b] = static_cast<uint8_t>(b * 7 + 3);  // every value once
  for (int count : {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 250, 256}) {
    for (int from : {0, 1, 5}) {
      // This leaves out only the full 256 bytes from offsets 1 and 5.
      if (from + count > 256) continue;
      std::string expected;
      for (int i = 0; i < count; ++i) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        expected += kDigits[bytes[from + i] >> 4];
        expected += kDigits[bytes[from + i] & 0x0F];
      }
      // 256 bytes become 512 digits; the other 16 characters are spare room behind them.
      char out[2 * 256 + 16];
      char* end = WriteHexBytes(bytes + from, count, out);
      // Only the text up to the returned end is compared, so anything written beyond it is
      // ignored.
      EXPECT_EQ(std::string(out, end), expected) << count << " bytes from " << from;
    }
  }
}

TEST(ReadUnsignedLE, LeastSignificantByteComesFirst) {
  const NumberCase cases[] = {
      {"OneByte", {0xAB}, 1, 171},
      {"TwoBytes", {0x34, 0x12}, 2, 4660},
      {"ThreeBytesOne", {0x01, 0x00, 0x00}, 3, 1},
      {"ThreeBytesHighByte", {0x00, 0x00, 0x01}, 3, 65536},
      {"ThreeBytesAllSet", {0xFF, 0xFF, 0xFF}, 3, 16777215},
      {"FourBytesAllSet", {0xFF, 0xFF, 0xFF, 0xFF}, 4, 4294967295u},
      {"FourBytesMixed", {0x78, 0x56, 0x34, 0x12}, 4, 0x12345678},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The 0xEE after the number would change the value if more than `width` bytes were read.
    const RecordBuffer record = FieldAt(10, Concat({c.bytes, {0xEE}}));
    EXPECT_EQ(ReadUnsignedLE(record, 10, c.width), c.value);
  }
}

TEST(ReadUnsignedLE, NumberReachingPastTheByteAfterTheRecordIsRefused) {
  // The last byte, 0x03, is at position 12, so a width of 3 from 10 just fits and a width of 4
  // would need 13. Position 0 lies before the first byte.
  const RecordBuffer record = FieldAt(10, {0x01, 0x02}, 0x03);  // RecordLength 11
  EXPECT_EQ(ReadUnsignedLE(record, 10, 3), 0x030201u);
  EXPECT_EQ(ReadUnsignedLE(record, 10, 4), std::nullopt);
  EXPECT_EQ(ReadUnsignedLE(record, 13, 1), std::nullopt);
  EXPECT_EQ(ReadUnsignedLE(record, 0, 1), std::nullopt);
}

TEST(ReadText6, KeepsEveryByteAsOneCharacter) {
  struct Case {
    std::string name;
    Bytes bytes;
    std::string text;
  };
  // The explicit length of 6 keeps the zero bytes in the expected text, which a plain literal
  // would cut at the first one.
  const Case cases[] = {
      {"TrailingSpacesStay", {0x41, 0x42, 0x31, 0x32, 0x20, 0x20}, "AB12  "},
      {"ZeroBytesStay", {0x41, 0x00, 0x42, 0x00, 0x00, 0x00}, std::string("A\0B\0\0\0", 6)},
      {"HighBytesUntranslated",
       {0xC4, 0xE9, 0x7E, 0x80, 0xFF, 0x20},
       std::string("\xC4\xE9\x7E\x80\xFF\x20", 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RecordBuffer record = FieldAt(10, Concat({c.bytes, {0x5A}}));
    CallFields fields;
    ASSERT_TRUE(ReadText6(record, 10, fields, kSlot));
    EXPECT_EQ(fields.Text(kSlot), c.text);
  }
}

TEST(ReadText6, NameReachingPastTheByteAfterTheRecordIsRefused) {
  // The five letters fill positions 10 to 14 and 'F' is at 15, so a name starting at 11 would need
  // position 16.
  const RecordBuffer record = FieldAt(10, {'A', 'B', 'C', 'D', 'E'}, 'F');
  CallFields fields;
  ASSERT_TRUE(ReadText6(record, 10, fields, kSlot));
  EXPECT_EQ(fields.Text(kSlot), "ABCDEF");
  fields.SetText(kSlot, "old");
  EXPECT_FALSE(ReadText6(record, 11, fields, kSlot));
  EXPECT_EQ(fields.Text(kSlot), "old");
}

}  // namespace
}  // namespace kavu::decode_test
