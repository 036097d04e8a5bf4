// Field selection and the output line: which slots a line prints, in which order, how each
// value is written, and what a record without a time leaves for the next line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outputs/field_selection.h"
#include "outputs/record_line.h"
#include "tests/extract/extraction_fixture.h"

namespace kavu {
namespace {

using namespace fixture;

// The slots start at entry 1, not entry 0, so the copy skips the first entry and ends after count
// slots. With box 4 alone checked, count is 1 and the result is entries[1] by itself. Entries past
// count are left out of the comparison.
std::vector<FieldSlot> Collected(const PrintOptionStates& states) {
  SelectedFields selected;
  CollectSelectedFields(states, selected);
  return {selected.entries.begin() + 1, selected.entries.begin() + 1 + selected.count};
}

// A box's number is also its index in the states, and a box that is not listed counts as
// unchecked. The fill sets this outright, so nothing depends on which state a value-initialized
// array holds.
PrintOptionStates WithStates(std::initializer_list<std::pair<int, CheckState>> boxes) {
  PrintOptionStates states{};
  states.fill(CheckState::kUnchecked);
  for (auto [box, state] : boxes) states[static_cast<size_t>(box)] = state;
  return states;
}

// The last case lists 19 before 0 and 5, and the slots still come out as 0, 5, 19: the box's
// position decides the order. A grayed box counts like an unchecked one.
TEST(CollectSelectedFields, OnlyCheckedBoxesCountInAscendingSlotOrder) {
  struct Case {
    const char* name;
    PrintOptionStates states;
    std::vector<FieldSlot> slots;
  };
  PrintOptionStates all{};
  all.fill(CheckState::kChecked);
  PrintOptionStates all_grayed{};
  all_grayed.fill(CheckState::kGrayed);
  const Case cases[] = {
      {"window defaults", DefaultPrintOptionStates(), {1, 2, 3, 4, 5, 6, 7, 8, 11}},
      {"nothing", WithStates({}), {}},
      {"every box", all, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
      {"every box grayed", all_grayed, {}},
      {"grayed passed over",
       WithStates({{19, CheckState::kChecked},
                   {3, CheckState::kGrayed},
                   {0, CheckState::kChecked},
                   {5, CheckState::kChecked},
                   {6, CheckState::kGrayed}}),
       {0, 5, 19}},
  };
  for (const Case& c : cases) EXPECT_EQ(Collected(c.states), c.slots) << c.name;
}

// The same object goes from twenty slots to one. Only the count and the first slot are checked, so
// what the entries past the count hold after a second collection is left open.
TEST(CollectSelectedFields, ANewCollectionReplacesTheOldCount) {
  PrintOptionStates all{};
  all.fill(CheckState::kChecked);
  SelectedFields selected;
  CollectSelectedFields(all, selected);
  CollectSelectedFields(Fields({4}), selected);
  ASSERT_EQ(selected.count, 1);
  EXPECT_EQ(selected.entries[1], 4);
}

// A call that fills every slot a package can fill: all but 17 (B Group ID) and 18 (Addl Call
// Info), which no package fills.
Bytes FullCall() {
  // The owner gives slot 3. Trunk 106 fills slots 7 and 9 with its group and number, trunk 105
  // fills slots 8 and 10. The third party digits are packed two to a byte, with an odd last digit
  // in the low half: 3 digits from 0x12 0x05 read as 125.
  return RecordBuilder()
      .Owner("123")
      .Add(DateTimeDuration(8, 9, 30, 14, 5, 7, 300))
      .Add(CalledNumber("987"))
      .Add(Charges(12))
      .Add(Trunk(106, "OGT", 5))
      .Add(Trunk(105, "ICT", 6))
      .Add(ConnectionId(4242))
      .Add(Zone(3))
      .Add(Chb(9))
      .Add(CallingCategory(10))
      .Add(TrafficCause(17))
      .Add(ServiceIndicator(1))
      .Add(ThirdPartyDigits(3, {0x12, 0x05}));
}

// Commas stand between fields, so n selected fields give n - 1 of them even when the values are
// empty: slots 17 and 18 alone print one comma. With no field selected, the line still holds the
// serial number.
TEST(OutputLine, PrintsTheSelectedSlotsInSlotOrder) {
  struct Case {
    const char* name;
    PrintOptionStates fields;
    std::string line;
  };
  PrintOptionStates all{};
  all.fill(CheckState::kChecked);
  const Case cases[] = {
      {"nothing selected: the serial number alone", Fields({}), "1\r\n"},
      {"one field: no comma", Fields({5}), "300\r\n"},
      {"window defaults", DefaultPrintOptionStates(),
       "2008-09-30,14:05:07,123,987,300,12,OGT,ICT,4242\r\n"},
      {"all twenty: nineteen commas", all,
       "1,2008-09-30,14:05:07,123,987,300,12,OGT,ICT,5,6,4242,3,9,10,17,1,,,125\r\n"},
      {"empty values keep their place", Fields({18, 2, 17, 5}), "14:05:07,300,,\r\n"},
      {"every selected slot empty: commas alone", Fields({17, 18}), ",\r\n"},
  };
  for (const Case& c : cases) {
    // Each case has a program of its own, because slots can outlive a record and would otherwise
    // reach the next case's line.
    FreshProgram program;
    program.Extract({program.Input("IA.ICAMA", FullCall())}, c.fields);
    EXPECT_EQ(program.Output(), c.line) << c.name;
  }
}

TEST(OutputLine, ValuesAreTrimmedOfSpacesOnly) {
  struct Case {
    const char* group;  // padded with spaces to six characters in the package
    const char* printed;
  };
  const Case cases[] = {
      {"AB", "AB"},   {"  CD", "CD"}, {"A B", "A B"},       {"", ""},
      {"\tX", "\tX"}, {"A,B", "A,B"}, {"ABCDEF", "ABCDEF"},
  };
  for (const Case& c : cases) {
    FreshProgram program;
    const Bytes call = RecordBuilder()
                           .NoOwner()
                           .Add(DateTimeDuration(8, 9, 30, 14, 5, 7, 300))
                           .Add(Trunk(105, c.group, 1))
                           .Add(ConnectionId(7));
    program.Extract({program.Input("IA.ICAMA", call)}, Fields({2, 8, 11}));
    EXPECT_EQ(program.Output(), std::string("14:05:07,") + c.printed + ",7\r\n")
        << "group '" << c.group << "'";
  }
}

// A call whose calling number has `digit_bytes` bytes of 0x98 (two characters each), between
// two short values on the line.
Bytes CallWithCallingNumber(size_t digit_bytes) {
  // Without an owner, slot 3 takes its text from the calling number package. Each byte prints as
  // its two hex digits, so 120 bytes become 240 characters.
  return RecordBuilder()
      .NoOwner()
      .Add(DateTimeDuration(8, 9, 30, 14, 5, 7, 300))
      .Add(CallingNumberHex(170, Bytes(digit_bytes, 0x98)))
      .Add(ConnectionId(7));
}

std::string Repeated98(size_t digit_bytes) {
  std::string digits;
  for (size_t i = 0; i < digit_bytes; ++i) digits += "98";
  return digits;
}

TEST(OutputLine, ValuesOfEveryLengthPrintWholeAndOverwriteNothing) {
  // Lengths around 16 characters, where copying a value changes method, and around 32, up to
  // the longest a record allows.
  for (size_t digit_bytes : {1u, 7u, 8u, 9u, 15u, 16u, 17u, 40u, 120u}) {
    // The byte counts double into characters: 7, 8 and 9 bytes give 14, 16 and 18, and 15, 16 and
    // 17 give 30, 32 and 34. The time before the value and the 7 after it show whether a copy
    // disturbed its neighbours.
    FreshProgram program;
    program.Extract({program.Input("IA.ICAMA", CallWithCallingNumber(digit_bytes))},
                    Fields({2, 3, 11}));
    EXPECT_EQ(program.Output(), "14:05:07," + Repeated98(digit_bytes) + ",7\r\n")
        << digit_bytes << " digit bytes";
  }
}

TEST(OutputLine, CalledNumbersOfOddAndEvenLengthPrintWhole) {
  // Packed digits give odd lengths too; 17 characters is one past the short copy.
  for (size_t digits : {1u, 15u, 16u, 17u, 31u}) {
    std::string number;
    // The digits run from 1 to 9 and start over, so 17 of them read 12345678912345678. A lost or
    // shifted digit changes the text, which a single repeated digit could hide.
    for (size_t i = 0; i < digits; ++i) number += static_cast<char>('1' + i % 9);
    FreshProgram program;
    const Bytes call = RecordBuilder()
                           .NoOwner()
                           .Add(DateTimeDuration(8, 9, 30, 14, 5, 7, 300))
                           .Add(CalledNumber(number))
                           .Add(ConnectionId(7));
    program.Extract({program.Input("IA.ICAMA", call)}, Fields({2, 4, 11}));
    EXPECT_EQ(program.Output(), "14:05:07," + number + ",7\r\n") << digits << " digits";
  }
}

TEST(OutputLine, LinesBeyondOneOutputBufferArriveWholeAndInOrder) {
  // About 1.3 MB of lines: the buffer is written out between lines more than once.
  FileBuilder file;
  std::string expected;
  for (int i = 1; i <= 5000; ++i) {
    // The length changes with every record: i = 1 gives 2 bytes, i = 119 gives 120, and i = 120
    // falls back to 1. Every record has a time, so the serial number on each line equals i.
    const size_t digit_bytes = 1 + static_cast<size_t>(i % 120);
    file.Record(CallWithCallingNumber(digit_bytes));
    expected += std::to_string(i) + "," + Repeated98(digit_bytes) + ",7\r\n";
  }
  FreshProgram program;
  program.Extract({program.Input("IA.ICAMA", file.bytes())}, Fields({0, 3, 11}));
  EXPECT_EQ(program.Output(), expected);
}

TEST(OutputLine, ARecordWithoutTimeTakesNoLineAndLeavesItsSlotsForTheNext) {
  FreshProgram program;
  const Bytes no_time = RecordBuilder().Owner("777").Add(CalledNumber("555")).Add(Charges(9));
  const Bytes timed = RecordBuilder().NoOwner().Add(DateTimeDuration(8, 9, 30, 14, 5, 7, 1));
  const Bytes next = RecordBuilder().NoOwner().Add(DateTimeDuration(8, 9, 30, 14, 5, 8, 2));
  program.Extract({program.Input("IA.ICAMA", FileOf({no_time, timed, next}))},
                  Fields({0, 2, 3, 4, 6}));
  // Line 1 carries the owner, called number and units of the record before it; after a
  // printed line those slots are empty again.
  EXPECT_EQ(program.Output(), "1,14:05:07,777,555,9\r\n2,14:05:08,,,\r\n");
  // The summary counts printed lines, not records read: the file holds three records.
  EXPECT_EQ(program.LastMessage(), "2 Records Have Been Written from 1 File");
}

// Untimed records stand between the calls and at the start of the second file. They use up no
// serial number, so the timed call after the file change gets 3.
TEST(OutputLine, SerialNumbersContinueAcrossTheFilesOfARun) {
  FreshProgram program;
  const Bytes no_time = RecordBuilder().NoOwner().Add(CalledNumber("1"));
  const std::string first = program.Input("A", FileOf({TimedCall(1), no_time, TimedCall(2)}));
  const std::string second = program.Input("B", FileOf({no_time, TimedCall(3)}));
  program.Extract({first, second}, Fields({0, 2}));
  EXPECT_EQ(program.Output(), "1,14:05:01\r\n2,14:05:02\r\n3,14:05:03\r\n");
  EXPECT_EQ(program.LastMessage(), "3 Records Have Been Written from 2 Files");
}

// Both runs use one program and one input, so the count must start over with the run itself. The
// output holds only the second run's lines: the first run's are replaced, not added to.
TEST(OutputLine, ANewRunNumbersFromOneAgain) {
  FreshProgram program;
  const std::string input = program.Input("A", FileOf({TimedCall(1), TimedCall(2)}));
  program.Extract({input}, Fields({0}));
  program.Extract({input}, Fields({0}));
  EXPECT_EQ(program.Output(), "1\r\n2\r\n");
}

TEST(FinishRecord, APrintedRecordEmptiesSlotsTwoToNineteenAndKeepsSerialAndDate) {
  FreshProgram program;
  program.Extract({program.Input("IA.ICAMA", FullCall())}, Fields({2, 19}));
  // This must hold first: slots that were never filled would pass the emptiness checks below
  // without proving anything.
  ASSERT_EQ(program.Output(), "14:05:07,125\r\n") << "slots 2 and 19 held values";
  for (FieldSlot s = 0; s < slot::kCount; ++s) {
    // Slots 0 and 1 keep their text although neither was selected for the line. The other slots
    // must be empty whether or not they were printed, such as the called number in slot 4.
    const std::string_view kept = s == slot::kSerialNumber ? "1"
                                  : s == slot::kDate       ? "2008-09-30"
                                                           : "";
    EXPECT_EQ(program.core.fields().Text(s), kept) << "slot " << s;
  }
}

}  // namespace
}  // namespace kavu
