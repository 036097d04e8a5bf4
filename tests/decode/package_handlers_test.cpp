// The package handlers: what each package writes into which slot, where it leaves the
// decoding position, and that a package cut short by the record stores nothing.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "decode/format.h"
#include "decode/record_decoder.h"
#include "tests/decode/decode_harness.h"

namespace kavu::decode_test {
namespace {

using namespace fixture;

// A buffer with `package` at position `start`, preceded by bytes that no handler reads.
RecordBuffer PackageAt(int start, const Bytes& package, uint8_t next = 0) {
  // Positions are 1-based, so start - 1 filler bytes put the package's number byte exactly at
  // start: eight of them for position 9.
  return Delivered(Concat({Bytes(static_cast<size_t>(start - 1), 0xAA), package}), next);
}

using SlotValues = std::vector<std::pair<FieldSlot, std::string>>;

// One package and its expected effect. Because end is relative, the same figure holds at any
// start: a DateTimeDuration at 9 with end 11 leaves the offset at 20.
struct HandlerCase {
  std::string name;
  Bytes package;
  SlotValues written;  // every slot the package writes, with its text
  int end;             // RecordOffset after the package, counted from its number byte
  int start = 9;
  bool called_id_empty = false;  // slot 4 empty before the package, else marked
};

std::vector<HandlerCase> HandlerCases() {
  // Numbers of several bytes are stored low byte first: duration bytes 44, 1, 0 give 44 + 256 =
  // 300. The 0xEE and 0xFF fillers stand in bytes whose value must not reach a slot. Digit bytes
  // differ by package: 170 turns 0x0A into 0A, while the third-party package turns 0x05 into 5 and
  // 0x00 into 0, so 0x12 0x05 becomes 125.
  std::vector<HandlerCase> cases = {
      {"DateTimeDuration",
       {100, 8, 9, 30, 14, 5, 7, 0xEE, 44, 1, 0},
       {{slot::kDate, "2008-09-30"}, {slot::kTime, "14:05:07"}, {slot::kDuration, "300"}},
       11},
      {"DateTimeKeepsTheLastTwoDigitsUnchecked",
       {100, 108, 13, 7, 99, 123, 0, 0xEE, 255, 255, 255},
       {{slot::kDate, "2008-13-07"}, {slot::kTime, "99:23:00"}, {slot::kDuration, "16777215"}},
       11},
      {"DurationHighByte",
       DateTimeDuration(0, 0, 0, 0, 0, 0, 65536),
       {{slot::kDate, "2000-00-00"}, {slot::kTime, "00:00:00"}, {slot::kDuration, "65536"}},
       11},
      {"CalledNumber", CalledNumber("98765"), {{slot::kCalledId, "98765"}}, 5},
      {"CalledNumberEmpty", CalledNumber(""), {{slot::kCalledId, ""}}, 2},
      {"ServiceIndicator", {102, 200, 0xEE, 0xEE}, {{slot::kServiceIndic, "200"}}, 4},
      {"Charges", Charges(0x123456), {{slot::kUnits, "1193046"}}, 4},
      {"IncomingTrunk",
       Trunk(105, "AB12", 517),
       {{slot::kIcTgp, "AB12  "}, {slot::kIcTrunk, "517"}},
       9},
      {"OutgoingTrunk",
       Trunk(106, "XY", 65535),
       {{slot::kOgTgp, "XY    "}, {slot::kOgTrunk, "65535"}},
       9},
      {"IncomingTrunkWithLine",
       TrunkWithLine(107, "IC1", 517, 3),
       {{slot::kIcTgp, "IC1   "}, {slot::kIcTrunk, "517-3"}},
       10},
      // Slot 10 is not among the slots written: package 108 leaves it alone.
      {"OutgoingTrunkWithLine",
       TrunkWithLine(108, "OG1", 0, 255),
       {{slot::kOgTgp, "OG1   "}, {slot::kOgTrunk, "0-255"}},
       10},
      {"ConnectionIdSkipsTheByteAfterTheNumber",
       {110, 0xFF, 0x78, 0x56, 0x34, 0x12},
       {{slot::kConnId, "305419896"}},
       6},
      {"ConnectionIdWidest", ConnectionId(4294967295u), {{slot::kConnId, "4294967295"}}, 6},
      {"CallingCategory", CallingCategory(255), {{slot::kCallingCat, "255"}}, 2},
      {"Zone", Zone(0x1234), {{slot::kZone, "4660"}}, 3},
      {"TrafficCause", {130, 0xFF, 0x34, 0x12, 0xFF}, {{slot::kTrafficCause, "4660"}}, 5},
      {"Chb", {135, 0xFF, 0x34, 0x12, 0xFF}, {{slot::kChb, "4660"}}, 5},
      {"CallingNumber",
       {142, 8, 0xEE, 0xEE, 0xEE, 0x12, 0x34, 0x5F},
       {{slot::kCallingId, "12345F"}},
       8},
      {"CallingNumberAltPadsEachByte",
       CallingNumberHex(170, {0x0A, 0xBC}),
       {{slot::kCallingId, "0ABC"}},
       7},
      {"ThirdPartyDigits", ThirdPartyDigits(3, {0x12, 0x05}), {{slot::kThirdPartyDigit, "125"}}, 9},
      {"ThirdPartyDigitsCountZero", ThirdPartyDigits(0, {}), {{slot::kThirdPartyDigit, ""}}, 7},
      {"ThirdPartyDigitsZeroByte",
       ThirdPartyDigits(4, {0x00, 0xAB}),
       {{slot::kThirdPartyDigit, "0AB"}},
       9},
      {"ThirdPartyDigitsNotCutToTheCount",
       ThirdPartyDigits(5, {0x12, 0x34, 0x56}),
       {{slot::kThirdPartyDigit, "123456"}},
       10},
      {"CalledNumberSecondFillsAnEmptySlot",
       CalledNumberSecond("4321"),
       {{slot::kCalledId, "4321"}},
       7,
       9,
       true},
      {"CalledNumberSecondLeavesAFilledSlot", CalledNumberSecond("4321"), {}, 7},
      {"FixedSkip", FixedSkip(), {}, 8},
      {"SkipRule150At40", SkipRulePackage(150), {}, 150, 40},
  };
  // The digits of a calling number begin five bytes after its number byte, so lengths 1 to 5 leave
  // no room for any. The slot is still overwritten, with an empty text, and the offset moves on by
  // the length.
  for (uint8_t length = 1; length <= 5; ++length)
    cases.push_back({"CallingNumberOfLength" + std::to_string(length),
                     CallingNumberWithLength(142, length),
                     {{slot::kCallingId, ""}},
                     length});
  // These packages store nothing and move the offset on by their own number: package 150 at
  // position 40 ends at 190.
  for (uint8_t number : format::kSkipRulePackages)
    cases.push_back({"SkipRule" + std::to_string(number), SkipRulePackage(number), {}, number});
  return cases;
}

// Compares every slot, not just those named in the case, so a handler that also writes a foreign
// slot fails here.
TEST(PackageHandlers, EachPackageWritesItsSlotsAndEndsWhereItsLayoutSays) {
  for (const HandlerCase& c : HandlerCases()) {
    SCOPED_TRACE(c.name);
    const RecordBuffer record = PackageAt(c.start, c.package);
    CallFields fields = MarkedFields();
    // Must come before the snapshot below, so that the expected texts start from the emptied slot.
    if (c.called_id_empty) fields.Clear(slot::kCalledId);
    int offset = c.start;
    std::vector<std::string> expected = SlotTexts(fields);
    // A case with nothing in written, such as package 168 meeting a filled slot, therefore expects
    // the snapshot unchanged.
    for (const auto& [s, text] : c.written) expected[static_cast<size_t>(s)] = text;
    ASSERT_TRUE(DispatchPackage(record, offset, fields).ok());
    EXPECT_EQ(offset, c.start + c.end);
    EXPECT_EQ(SlotTexts(fields), expected);
  }
}

// Describes how far a handler reads, which can be less than how far it moves the offset:
// ServiceIndicator moves on by 4 but reads only the byte after its number.
struct CutCase {
  std::string name;
  Bytes package;
  int last_read;  // the farthest byte the handler reads, counted from its number byte
};

// Tries each package at the exact limit and one byte beyond it. A handler may read up to position
// RecordLength + 1, the byte after the record, and must check its farthest byte before it stores
// anything.
TEST(PackageHandlers, PackageCutShortByTheRecordStoresNothing) {
  const CutCase cases[] = {
      {"DateTimeDuration", DateTimeDuration(8, 9, 30, 14, 5, 7, 300), 10},
      {"CalledNumber", CalledNumber("98765"), 4},
      {"ServiceIndicator", ServiceIndicator(7), 1},
      {"Charges", Charges(9), 3},
      {"IncomingTrunk", Trunk(105, "AB", 1), 8},
      {"OutgoingTrunk", Trunk(106, "AB", 1), 8},
      {"IncomingTrunkWithLine", TrunkWithLine(107, "AB", 1, 2), 9},
      {"OutgoingTrunkWithLine", TrunkWithLine(108, "AB", 1, 2), 9},
      {"ConnectionId", ConnectionId(77), 5},
      {"CallingCategory", CallingCategory(3), 1},
      {"Zone", Zone(3), 2},
      {"TrafficCause", TrafficCause(3), 3},
      {"Chb", Chb(3), 3},
      {"CallingNumber", CallingNumberHex(142, {0x12, 0x34, 0x56}), 7},
      {"CallingNumberAlt", CallingNumberHex(170, {0x12}), 5},
      {"CallingNumberWithoutDigits", CallingNumberWithLength(142, 3), 1},
      {"ThirdPartyDigits", ThirdPartyDigits(3, {0x12, 0x05}), 8},
      {"ThirdPartyDigitsCountZero", ThirdPartyDigits(0, {}), 6},
      {"CalledNumberSecond", CalledNumberSecond("4321"), 6},
  };
  constexpr int kStart = 20;
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Points at the farthest byte read. The range up to it leaves that byte out, so it can be
    // handed over as the byte after the record.
    const auto last = c.package.begin() + c.last_read;
    // The farthest byte read is the byte after the record: the package decodes.
    {
      // For CalledNumber, last_read is 4: the record has 19 + 4 = 23 bytes and the farthest byte
      // is at position 24, which is RecordLength + 1.
      const RecordBuffer record = PackageAt(kStart, Bytes(c.package.begin(), last), *last);
      CallFields fields;
      int offset = kStart;
      EXPECT_TRUE(DispatchPackage(record, offset, fields).ok());
      EXPECT_GT(offset, kStart);
    }
    // One byte shorter: the farthest byte lies outside the record.
    {
      // The same CalledNumber now has a record of 22 bytes, so position 24 is out of reach. Where
      // last_read is 1 the package part is empty, and the number byte itself is the byte after the
      // record.
      const RecordBuffer record =
          PackageAt(kStart, Bytes(c.package.begin(), last - 1), *(last - 1));
      CallFields fields = MarkedFields();
      fields.Clear(slot::kCalledId);  // so that package 168 would store its digits
      // Taken after the Clear, so that the comparison at the end covers the emptied slot too.
      const std::vector<std::string> before = SlotTexts(fields);
      int offset = kStart;
      DecodeOutcome outcome = DispatchPackage(record, offset, fields);
      EXPECT_EQ(outcome.verdict, Verdict::kOutsideRecordOrZeroLength);
      EXPECT_EQ(outcome.package, c.package[0]);
      // A refused package leaves the offset on its number byte, so the caller can tell where
      // decoding stopped.
      EXPECT_EQ(offset, kStart);
      EXPECT_EQ(SlotTexts(fields), before);
    }
  }
}

TEST(PackageHandlers, CallingNumberOfLengthZeroIsRefusedInsteadOfHandledAgain) {
  for (uint8_t number : std::initializer_list<uint8_t>{142, 170}) {
    SCOPED_TRACE("package " + std::to_string(number));
    // The header takes positions 1 to 8 and Charges 9 to 12, which puts the calling number package
    // at 13. The 20 bytes after it keep the record long enough, so the refusal comes from the
    // length of zero and not from the record's end.
    const RecordBuffer record =
        Delivered(RecordWithPackages(Concat({Charges(4), {number, 0}, Bytes(20, 0x12)})));
    CallFields fields = MarkedFields();
    // Handled once on its own first: a handler that accepted it would leave the offset on
    // the package, and the package loop below would never end.
    int at_package = 13;
    ASSERT_EQ(DispatchPackage(record, at_package, fields).verdict,
              Verdict::kOutsideRecordOrZeroLength);
    EXPECT_EQ(at_package, 13);
    // Dispatching at 13 skips Charges, so even its slot must still hold the marker.
    EXPECT_TRUE(ChangedSlots(fields).empty());

    // Now the whole record from its start, with the slots still marked from above.
    int offset = 0;
    DecodeOutcome outcome = DecodeRecord(record, offset, fields);
    EXPECT_EQ(outcome.verdict, Verdict::kOutsideRecordOrZeroLength);
    EXPECT_EQ(outcome.package, number);
    EXPECT_EQ(offset, 13);
    // Charges came before the refused package, and its value stays: a failed decode does not undo
    // what earlier packages stored.
    EXPECT_EQ(ChangedSlots(fields), std::vector<FieldSlot>{slot::kUnits});
  }
}

TEST(PackageHandlers, CallingNumberOfLengthOneHasItsLengthByteDispatchedNext) {
  // Length 1 moves the offset from 9 to 10, onto the length byte. Its value 1 is then taken as a
  // package number, which is invalid.
  const RecordBuffer record = Delivered(RecordWithPackages(Concat({{142, 1}, Bytes(10, 0x12)})));
  CallFields fields = MarkedFields();
  int offset = 0;
  DecodeOutcome outcome = DecodeRecord(record, offset, fields);
  EXPECT_EQ(outcome.verdict, Verdict::kInvalidPackage);
  EXPECT_EQ(outcome.package, 1);
  EXPECT_EQ(offset, 10);
  // The marker is gone, so package 142 was accepted and stored its empty text before decoding
  // failed on the next byte.
  EXPECT_EQ(fields.Text(slot::kCallingId), "");
}

// Decodes a record of `packages` (no owner number) into fields; it must decode.
void DecodeInto(CallFields& fields, const Bytes& packages) {
  const RecordBuffer record = Delivered(RecordWithPackages(packages));
  int offset = 0;
  // On failure this leaves only the helper, and the checks in the calling test still run.
  ASSERT_TRUE(DecodeRecord(record, offset, fields).ok());
}

TEST(PackageHandlers, IncomingTrunkWithLineAfterIncomingTrunkWins) {
  CallFields fields;
  // Both packages write the same two slots, so the order in the record decides. SECOND has six
  // characters and fills the group name without the trailing spaces that a shorter name gets.
  DecodeInto(fields, Concat({Trunk(105, "FIRST", 11), TrunkWithLine(107, "SECOND", 22, 3)}));
  EXPECT_EQ(fields.Text(slot::kIcTgp), "SECOND");
  EXPECT_EQ(fields.Text(slot::kIcTrunk), "22-3");
}

TEST(PackageHandlers, OutgoingTrunkWithLineLeavesTheIncomingTrunk) {
  CallFields fields;
  // Different trunk numbers, 11 and 22, show a write to the wrong side.
  DecodeInto(fields, Concat({Trunk(105, "IC", 11), TrunkWithLine(108, "OG", 22, 3)}));
  EXPECT_EQ(fields.Text(slot::kIcTrunk), "11");
  EXPECT_EQ(fields.Text(slot::kOgTrunk), "22-3");
}

TEST(PackageHandlers, CalledNumberSecondKeepsTheCalledNumberOfTheSameRecord) {
  CallFields fields;
  // 168 must still move past its digits: the 120 after it is decoded.
  DecodeInto(fields,
             Concat({CalledNumber("111"), CalledNumberSecond("22222"), CallingCategory(5)}));
  // The first number stays because package 101 had already filled the slot when 168 was reached.
  EXPECT_EQ(fields.Text(slot::kCalledId), "111");
  EXPECT_EQ(fields.Text(slot::kCallingCat), "5");
}

}  // namespace
}  // namespace kavu::decode_test
