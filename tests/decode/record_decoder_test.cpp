// The record decoder: the header with and without an owner number, the package loop and
// its strict end, and the routing of every package number.
#include "decode/record_decoder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "decode/format.h"
#include "tests/decode/decode_harness.h"

namespace kavu::decode_test {
namespace {

using fixture::CalledNumber;
using fixture::CallingCategory;
using fixture::Charges;
using fixture::DateTimeDuration;
using fixture::RecordBuilder;

// The header of a record: flags at position 4, then `rest` from position 8 on.
Bytes Header(uint8_t flags, const Bytes& rest) {
  // Positions count from 1 and seven bytes come before rest, so rest[0] is position 8, the owner's
  // count, and rest[1] is position 9, where packages start if there is no owner number.
  return Concat({{0x84, 0, 0, flags, 0, 0, 0}, rest});
}

// A record header and the state expected after it, with offset being the position where the
// package loop would begin.
struct HeaderCase {
  std::string name;
  Bytes record;
  std::string calling_id;  // slot 3 afterwards; it held "prev" before
  int offset;
};

// The count byte at position 8 counts digits, not bytes. With 0x05 the digits take three bytes, 9
// to 11, the trailing F is dropped and the offset becomes 12. Count 4 takes two bytes and gives
// 11, count 0 takes none and gives 9. With bit seven set, position 8 is passed over and the offset
// is 9 whatever it holds.
TEST(DecodeRecordHeader, OwnerNumberGoesToSlotThreeWhenBitSevenIsClear) {
  const Bytes owner = {0x05, 0x12, 0x34, 0x5F};
  const HeaderCase cases[] = {
      {"Flags7F", Header(0x7F, owner), "12345", 12},
      {"Flags00", Header(0x00, owner), "12345", 12},
      {"OwnerWithLetters", Header(0x10, {0x04, 0xAB, 0xCD}), "ABCD", 11},
      {"EmptyOwner", Header(0x00, {0x00}), "", 9},
      {"Flags80", Header(0x80, owner), "prev", 9},
      {"FlagsFF", Header(0xFF, owner), "prev", 9},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    const RecordBuffer record = Delivered(c.record);
    CallFields fields;
    // The old value tells "not touched" from "set to empty": flags 0x80 must keep "prev", while an
    // owner number with count 0 must replace it with an empty text.
    fields.SetText(slot::kCallingId, "prev");
    int offset = 0;
    ASSERT_EQ(DecodeRecordHeader(record, offset, fields), Verdict::kOk);
    EXPECT_EQ(fields.Text(slot::kCallingId), c.calling_id);
    EXPECT_EQ(offset, c.offset);
  }
}

// The byte directly after the record may still be read, the one after that may not. Each pass at
// this limit has a failing partner one byte shorter. In the last case count 8 needs four bytes, 9
// to 12, but the record ends at 10 and only 11 can still be read.
TEST(DecodeRecordHeader, HeaderOutsideTheRecordStoresNothing) {
  struct Case {
    std::string name;
    Bytes record;
    uint8_t next;  // the byte after the record
    Verdict verdict;
  };
  const Case cases[] = {
      // Position 4 is the byte after a record of length 3, and missing from one of length 2.
      {"FlagsAreTheByteAfterTheRecord", {0x84, 3, 0}, 0x80, Verdict::kOk},
      {"NoFlagsByte", {0x84, 2}, 0x80, Verdict::kOutsideRecordOrZeroLength},
      // The owner's count byte at 8 is the byte after a record of length 7.
      {"OwnerCountIsTheByteAfterTheRecord", {0x84, 7, 0, 0x00, 0, 0, 0}, 0x00, Verdict::kOk},
      {"NoOwnerCountByte", {0x84, 6, 0, 0x00, 0, 0}, 0x00, Verdict::kOutsideRecordOrZeroLength},
      {"OwnerDigitsPastTheRecord", Header(0x00, {0x08, 0x12, 0x34}), 0x56,
       Verdict::kOutsideRecordOrZeroLength},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RecordBuffer record = Delivered(c.record, c.next);
    // Marked slots make any store visible, so a failing header that had already written part of
    // the owner number would show up in ChangedSlots.
    CallFields fields = MarkedFields();
    int offset = 0;
    EXPECT_EQ(DecodeRecordHeader(record, offset, fields), c.verdict);
    // On failure the offset must stay at the caller's 0, not at the position where the read
    // failed. For the passing cases only the verdict is checked.
    if (c.verdict != Verdict::kOk) {
      EXPECT_EQ(offset, 0);
      EXPECT_TRUE(ChangedSlots(fields).empty());
    }
  }
}

// The loop dispatches only while the offset is below the record length. After this header the
// offset is 9 and the length is 9, so the last byte is not taken as a package number.
TEST(DecodePackages, NineByteRecordWithoutOwnerDispatchesNothing) {
  // Position 9 holds a number that would be refused if it were dispatched.
  const RecordBuffer record = Delivered(Header(0x80, {0x00, 104}));
  // The test means something only at this exact length; with one byte more, package 104 would be
  // dispatched and refused.
  ASSERT_EQ(record.length(), 9);
  CallFields fields = MarkedFields();
  int offset = 0;
  EXPECT_TRUE(DecodeRecord(record, offset, fields).ok());
  EXPECT_EQ(offset, 9);
  EXPECT_TRUE(ChangedSlots(fields).empty());
}

// With length 10 the offset 9 is still inside the loop. Package 120 takes 9 and 10 and leaves the
// offset at 11, where the byte after the record holds 104; dispatching it would make ok() false.
TEST(DecodePackages, TenByteRecordDispatchesOnlyTheByteAtNine) {
  const RecordBuffer record = Delivered(Header(0x80, {0x00, 120, 7}), 104);
  ASSERT_EQ(record.length(), 10);
  CallFields fields;
  int offset = 0;
  EXPECT_TRUE(DecodeRecord(record, offset, fields).ok());
  EXPECT_EQ(fields.Text(slot::kCallingCat), "7");
  EXPECT_EQ(offset, 11);
}

// Unlike the ten-byte case, the loop here stops on a byte that belongs to the record: offset 11
// equals length 11. A condition of "up to and including the length" would dispatch the 0 there and
// fail.
TEST(DecodePackages, ByteAtRecordLengthIsNeverAPackageNumber) {
  // Package 120 ends exactly on position RecordLength, which holds an invalid number.
  const RecordBuffer record = Delivered(RecordWithPackages(Concat({CallingCategory(3), {0x00}})));
  ASSERT_EQ(record.length(), 11);
  CallFields fields;
  int offset = 0;
  EXPECT_TRUE(DecodeRecord(record, offset, fields).ok());
  EXPECT_EQ(offset, 11);
}

// The called number appears twice with charges between them. The slot ends as "22", so the second
// value replaces the first whole instead of being appended or leaving a digit behind, and the
// units in between survive.
TEST(DecodePackages, PackagesRunInTheirOrderAndALaterOneOverwrites) {
  const RecordBuffer record =
      Delivered(RecordWithPackages(Concat({CalledNumber("111"), Charges(5), CalledNumber("22")})));
  CallFields fields;
  int offset = 0;
  EXPECT_TRUE(DecodeRecord(record, offset, fields).ok());
  EXPECT_EQ(fields.Text(slot::kCalledId), "22");
  EXPECT_EQ(fields.Text(slot::kUnits), "5");
}

// The filler bytes are 120 so that a wrong skip is noticed. Skipping seven bytes would land on 27,
// take the 120 at 28 as the category and then meet 9 as a package number, which is invalid.
TEST(DecodePackages, Package116AtTwentyPassesEightBytes) {
  // Package 100 fills 9..19; 116 at 20 takes 20..27, so 28 holds the next number.
  const Bytes packages = Concat({DateTimeDuration(8, 9, 30, 14, 5, 7, 300),
                                 {116, 120, 120, 120, 120, 120, 120, 120},
                                 CallingCategory(9)});
  const RecordBuffer record = Delivered(RecordWithPackages(packages));
  CallFields fields;
  int offset = 0;
  EXPECT_TRUE(DecodeRecord(record, offset, fields).ok());
  EXPECT_EQ(fields.Text(slot::kCallingCat), "9");
}

// Values stored before the failure are not rolled back, so a caller that gets a failing verdict
// holds a partly filled CallFields.
TEST(DecodePackages, FailingPackageStopsTheRecordAndEarlierValuesStay) {
  struct Case {
    std::string name;
    Bytes failing;
    Verdict verdict;
    uint8_t package;
  };
  const Case cases[] = {
      {"InvalidNumber", {99}, Verdict::kInvalidPackage, 99},
      {"NotEnabled", {104}, Verdict::kPackageNotEnabled, 104},
      // A called number whose count asks for more digit bytes than the record holds.
      {"ReadOutsideTheRecord", {101, 0x1F, 0x12}, Verdict::kOutsideRecordOrZeroLength, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Charges take positions 9 to 12, which puts the failing package at 13. The category behind it
    // is valid, so its slot would change if the loop went on after a failure.
    const Bytes packages = Concat({Charges(5), c.failing, CallingCategory(9)});
    const RecordBuffer record = Delivered(RecordWithPackages(packages));
    CallFields fields = MarkedFields();
    int offset = 0;
    DecodeOutcome outcome = DecodeRecord(record, offset, fields);
    EXPECT_EQ(outcome.verdict, c.verdict);
    EXPECT_EQ(outcome.package, c.package);
    EXPECT_EQ(offset, 13);  // on the failing package's number byte
    EXPECT_EQ(ChangedSlots(fields), std::vector<FieldSlot>{slot::kUnits});
  }
}

// A decoder that trusted the stale 0x80 would see a record without owner number, move to offset 9,
// find it beyond length 2 and report success. The verdict therefore shows that the check uses the
// record's length, not what the buffer happens to hold.
TEST(DecodeRecord, ShortHeaderIsAReadOutsideTheRecordWhateverTheBufferHeldBefore) {
  // The record before it left flags 0x80 at position 4 of the reused buffer.
  ScannedFile file(fixture::FileBuilder().Record(RecordBuilder().NoOwner()).Raw({0x84, 2}).bytes());
  // Both records must come from the same scanner, since the reuse of its buffer is what is being
  // tested.
  RecordScanner& scanner = file.scanner();
  ASSERT_EQ(scanner.FindNextRecord(), ScanResult::kRecord);
  ASSERT_EQ(scanner.FindNextRecord(), ScanResult::kRecord);
  // Confirms that the short record is now the current one, before its verdict is judged.
  ASSERT_EQ(scanner.record().length(), 2);
  CallFields fields;
  int offset = 0;
  EXPECT_EQ(DecodeRecord(scanner.record(), offset, fields).verdict,
            Verdict::kOutsideRecordOrZeroLength);
}

// What the dispatcher should do with each package number, listed independently of the
// decoder's own routing table.
PackageKind ExpectedKind(int number) {
  // Enabling or dropping a package in the decoder needs the same change in these sets, otherwise
  // the test of every number fails.
  static const std::set<int> kHandled = {100, 101, 102, 103, 105, 106, 107, 108, 110,
                                         120, 122, 130, 135, 142, 146, 168, 170};
  static const std::set<int> kSkipped = {112, 113, 119, 128, 134, 140, 141, 145, 150, 151,
                                         152, 153, 154, 167, 171, 172, 178, 186, 191};
  // The range comes first: numbers outside 100 to 200 are invalid, while a number inside it that
  // no set lists, such as 104 or 200, is known but not enabled.
  if (number < 100 || number > 200) return PackageKind::kInvalid;
  if (number == 116) return PackageKind::kFixedSkip;
  if (kHandled.count(number)) return PackageKind::kHandled;
  if (kSkipped.count(number)) return PackageKind::kSkipRule;
  return PackageKind::kNotEnabled;
}

// Goes through all 256 values of a byte, so a number can't fall between the routes. KindOfPackage
// and DispatchPackage are checked separately, because the table could be right while the dispatch
// does something else.
TEST(DispatchPackage, EveryNumberHasExactlyOneAction) {
  for (int number = 0; number <= 255; ++number) {
    SCOPED_TRACE("package " + std::to_string(number));
    // The number at position 9, followed by bytes of 2 that every handler can decode.
    Bytes bytes = Concat({Header(0x80, {0x00}), {static_cast<uint8_t>(number)}, Bytes(246, 2)});
    // Eight header bytes, the number and 246 bytes of filler make 255, the largest length one byte
    // can hold. That leaves room for the longest skip, package 191, which ends at 200.
    const RecordBuffer record = Delivered(bytes);
    CallFields fields;
    // The header is not decoded here, so the offset is placed on the package number by hand.
    int offset = 9;
    DecodeOutcome outcome = DispatchPackage(record, offset, fields);
    // The number is reported on success too, not just for a refused package.
    EXPECT_EQ(outcome.package, number);
    EXPECT_EQ(KindOfPackage(static_cast<uint8_t>(number)), ExpectedKind(number));
    switch (ExpectedKind(number)) {
      case PackageKind::kHandled:
        EXPECT_EQ(outcome.verdict, Verdict::kOk);
        // Handled packages differ in size, so only progress is checked; a handler that left the
        // offset in place would keep the package loop on the same byte.
        EXPECT_GT(offset, 9);
        break;
      case PackageKind::kFixedSkip:
        EXPECT_EQ(outcome.verdict, Verdict::kOk);
        // Package 116 is eight bytes long including its number: 9 + 8 = 17.
        EXPECT_EQ(offset, 17);
        break;
      case PackageKind::kSkipRule:
        EXPECT_EQ(outcome.verdict, Verdict::kOk);
        // A skipped package is as long as its own number says, counted from the number byte: 112
        // at 9 leads to 121.
        EXPECT_EQ(offset, 9 + number);
        break;
      case PackageKind::kInvalid:
        EXPECT_EQ(outcome.verdict, Verdict::kInvalidPackage);
        // A refused package leaves the offset on its number byte, and so does one that is not
        // enabled.
        EXPECT_EQ(offset, 9);
        break;
      case PackageKind::kNotEnabled:
        EXPECT_EQ(outcome.verdict, Verdict::kPackageNotEnabled);
        EXPECT_EQ(offset, 9);
        break;
    }
  }
}

// The walk that fills only the time of a call (CallTimes, for the traffic scan) meets every
// package as the walk into CallFields does: the same verdict, package and end, and the same
// date, time and duration, for records of every package and records that fail in each way.
using fixture::CalledNumberSecond;
using fixture::CallingNumberHex;
using fixture::Chb;
using fixture::ConnectionId;
using fixture::FixedSkip;
using fixture::PackedDigits;
using fixture::ServiceIndicator;
using fixture::SkipRulePackage;
using fixture::ThirdPartyDigits;
using fixture::TrafficCause;
using fixture::Trunk;
using fixture::TrunkWithLine;
using fixture::Zone;

TEST(DecodeRecord, IntoCallTimesWalksAndChecksEveryPackageAsIntoCallFields) {
  const Bytes time = DateTimeDuration(24, 3, 4, 10, 5, 7, 300);
  // Holds no date and time package, so the cases can put the time before or after it, or leave it
  // out.
  const Bytes every_package =
      Concat({CalledNumber("0123"), ServiceIndicator(1), Charges(7), Trunk(105, "ABCDEF", 3),
              Trunk(106, "GH", 4), TrunkWithLine(107, "IJ", 5, 6), TrunkWithLine(108, "KL", 7, 8),
              ConnectionId(9), CallingCategory(2), Zone(3), TrafficCause(4), Chb(5),
              CallingNumberHex(142, {0x12, 0x34}), ThirdPartyDigits(3, {0x12, 0x30}),
              CalledNumberSecond("456"), CallingNumberHex(170, {0x56}), FixedSkip(),
              SkipRulePackage(112)});
  // The failing packages mostly follow a valid time, so both walks have already stored one when
  // they stop. The 99 is followed by a 0 because the last byte of a record is not dispatched as a
  // number.
  const struct {
    const char* name;
    Bytes record;
    Verdict verdict;
  } cases[] = {
      {"every package, the time first", RecordWithPackages(Concat({time, every_package})),
       Verdict::kOk},
      {"every package, the time last", RecordWithPackages(Concat({every_package, time})),
       Verdict::kOk},
      {"two times: the later counts",
       RecordWithPackages(Concat({time, DateTimeDuration(25, 12, 31, 23, 59, 59, 1)})),
       Verdict::kOk},
      {"no time", RecordWithPackages(every_package), Verdict::kOk},
      {"with the owner's number", Header(0x00, Concat({PackedDigits("1234"), time})), Verdict::kOk},
      {"a header outside the record", {0x84, 3, 0}, Verdict::kOutsideRecordOrZeroLength},
      {"an invalid package after the time", RecordWithPackages(Concat({time, {99, 0}})),
       Verdict::kInvalidPackage},
      {"a package not enabled before the time", RecordWithPackages(Concat({{104}, time})),
       Verdict::kPackageNotEnabled},
      {"a time cut by the record's end", RecordWithPackages({100, 24, 3, 4, 10}),
       Verdict::kOutsideRecordOrZeroLength},
      {"a trunk cut by the record's end", RecordWithPackages(Concat({time, {105, 'A', 'B'}})),
       Verdict::kOutsideRecordOrZeroLength},
      {"a called number cut", RecordWithPackages(Concat({time, {101, 0x1F, 0x12}})),
       Verdict::kOutsideRecordOrZeroLength},
      {"a calling number of length 0", RecordWithPackages(Concat({time, {142, 0}})),
       Verdict::kOutsideRecordOrZeroLength},
      {"a calling number longer than the record",
       RecordWithPackages(Concat({time, {142, 60, 0, 0, 0, 0}})),
       Verdict::kOutsideRecordOrZeroLength},
      {"third-party digits cut", RecordWithPackages(Concat({time, {146, 0, 0, 0, 0, 0, 9, 1}})),
       Verdict::kOutsideRecordOrZeroLength},
      {"a second called number cut", RecordWithPackages(Concat({time, {168, 0, 0, 0, 0x1F}})),
       Verdict::kOutsideRecordOrZeroLength},
      {"a skip past the record's end", RecordWithPackages(Concat({time, {191}})), Verdict::kOk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = c.record;
    // Writes the real length into the second byte, which Header leaves at 0. The size check guards
    // the index, and the cast means that a record added here must not exceed 255 bytes.
    if (bytes.size() >= 2) bytes[1] = static_cast<uint8_t>(bytes.size());
    const RecordBuffer record = Delivered(bytes);
    CallFields fields;
    int fields_offset = 0;
    const DecodeOutcome full = DecodeRecord(record, fields_offset, fields);
    // Ties the full walk to a verdict written by hand; comparing only the two walks would let them
    // be wrong in the same way.
    EXPECT_EQ(full.verdict, c.verdict);
    CallTimes times;
    int times_offset = 0;
    const DecodeOutcome timed = DecodeRecord(record, times_offset, times);
    EXPECT_EQ(timed.verdict, full.verdict);
    EXPECT_EQ(timed.package, full.package);
    // Compared after failures too, so CallTimes must stop on the same package as CallFields, even
    // at packages whose values it does not keep.
    EXPECT_EQ(times_offset, fields_offset);
    EXPECT_EQ(times.Text(slot::kDate), fields.Text(slot::kDate));
    EXPECT_EQ(times.Text(slot::kTime), fields.Text(slot::kTime));
    // CallTimes keeps the duration as a number and CallFields as text. A slot still empty, as in a
    // record without a time, corresponds to 0.
    EXPECT_EQ(std::to_string(times.duration()),
              fields.IsEmpty(slot::kDuration) ? "0" : fields.Text(slot::kDuration));
  }
}

}  // namespace
}  // namespace kavu::decode_test
