// Filters: time bounds at their edges, number prefixes, what a bound accepts, and a filtered
// run that numbers and counts only the calls it writes.
#include "outputs/call_filter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/extract/extraction_fixture.h"

namespace kavu {
namespace {

using namespace fixture;

// Checks the filter first by itself and then inside a whole run. The first tests hand Keeps calls
// made by Call from four plain texts, and compare what ParseFilterTime and ParseNumberPrefix
// return. The FilteredRun tests set the filter on a program's core before Extract, feed it encoded
// records, and compare the output and the closing message.
CallFields Call(const char* date, const char* time, const char* calling, const char* called) {
  CallFields fields;
  fields.SetText(slot::kDate, date);
  fields.SetText(slot::kTime, time);
  fields.SetText(slot::kCallingId, calling);
  fields.SetText(slot::kCalledId, called);
  return fields;
}

TEST(CallFilter, KeepsCallsFromSinceUpToButNotIncludingUntil) {
  struct Case {
    const char* name;
    CallFields call;
    bool kept;
  };
  // The range is half open, so two filters that meet at the same second neither lose a call nor
  // keep it twice.
  const CallFilter filter{.since = "2008-09-30 14:05:07", .until = "2008-10-01 00:00:00"};
  // The call without a date is dropped although its time, 14:05:08, is later than the time in
  // since: with a bound set, a time alone does not place a call.
  const Case cases[] = {
      {"equal to since", Call("2008-09-30", "14:05:07", "1", "2"), true},
      {"a second before since", Call("2008-09-30", "14:05:06", "1", "2"), false},
      {"a second before until", Call("2008-09-30", "23:59:59", "1", "2"), true},
      {"equal to until", Call("2008-10-01", "00:00:00", "1", "2"), false},
      {"a year later", Call("2009-01-01", "00:00:00", "1", "2"), false},
      {"without a date", Call("", "14:05:08", "1", "2"), false},
  };
  for (const Case& c : cases) EXPECT_EQ(filter.Keeps(c.call), c.kept) << c.name;
  EXPECT_TRUE(CallFilter{}.Keeps(Call("", "14:05:08", "1", "2")))
      << "without a time bound a call without a date is kept";
}

TEST(CallFilter, KeepsNumbersThatStartWithThePrefixes) {
  // Both prefixes must match. 00A1 contains 0A but does not start with it, and an empty called
  // number cannot start with 49.
  const CallFilter filter{.calling_prefix = "0A", .called_prefix = "49"};
  EXPECT_TRUE(filter.Keeps(Call("2008-09-30", "14:05:07", "0A12", "4930")));
  EXPECT_TRUE(filter.Keeps(Call("2008-09-30", "14:05:07", "0A", "49")));
  EXPECT_FALSE(filter.Keeps(Call("2008-09-30", "14:05:07", "00A1", "4930")));
  EXPECT_FALSE(filter.Keeps(Call("2008-09-30", "14:05:07", "0A12", "")));
}

TEST(CallFilter, BoundsAndPrefixesAcceptOnlyWhatTheyName) {
  struct Case {
    const char* text;
    std::optional<std::string> bound;
  };
  // A date alone becomes its midnight. Since until is exclusive, 2008-09-30 given as until leaves
  // out that whole day, and keeping it takes 2008-10-01. The fields have fixed widths, so
  // 2008-9-30 is refused.
  const Case cases[] = {
      {"2008-09-30", "2008-09-30 00:00:00"},
      {"2008-09-30 14:05:07", "2008-09-30 14:05:07"},
      {"2008-12-31 23:59:59", "2008-12-31 23:59:59"},
      {"2008-13-01", std::nullopt},
      {"2008-00-01", std::nullopt},
      {"2008-09-32", std::nullopt},
      // Days that do not exist: the 30th of February, the 29th outside a leap year (1900 and
      // 2100 are none, 2000 is one), the 31st of a month of 30 days.
      {"2020-02-29", "2020-02-29 00:00:00"},
      {"2000-02-29 12:00:00", "2000-02-29 12:00:00"},
      {"2020-02-30", std::nullopt},
      {"2021-02-29", std::nullopt},
      {"1900-02-29", std::nullopt},
      {"2100-02-29 00:00:00", std::nullopt},
      {"2020-04-31", std::nullopt},
      {"2020-11-31 10:00:00", std::nullopt},
      {"2020-12-31", "2020-12-31 00:00:00"},
      {"2008-09-30 24:00:00", std::nullopt},
      {"2008-09-30 14:60:00", std::nullopt},
      {"2008-09-30T14:05:07", std::nullopt},
      {"2008-9-30", std::nullopt},
      {"2008-09-30 14:05", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseFilterTime(c.text), c.bound) << c.text;
  // Letters come back as capitals, the form in which the calls above carry them (0A12). An empty
  // prefix is refused instead of standing for one that fits every number.
  EXPECT_EQ(ParseNumberPrefix("0ab9"), "0AB9");
  EXPECT_EQ(ParseNumberPrefix("+49"), std::nullopt);
  EXPECT_EQ(ParseNumberPrefix(""), std::nullopt);
}

TEST(FilteredRun, SerialNumbersAndTheSummaryCountTheCallsWritten) {
  for (const OutputFormat format : {OutputFormat::kText, OutputFormat::kCsv}) {
    // Each format gets its own program, so no messages or settings of the round before reach this
    // one.
    FreshProgram program;
    program.core.set_output_format(format);
    program.core.set_call_filter({.since = "2008-09-30 14:05:02", .until = "2008-09-30 14:05:04"});
    const std::string a = program.Input("A", FileOfCalls(3));  // seconds 0, 1, 2
    const std::string b = program.Input("B", FileOfCalls(5));  // seconds 0 .. 4
    program.Extract({a, b}, Fields({0, 2}));
    // File A gives only its second 2, while B gives 2 and 3, because its second 4 equals until.
    // The serial number runs on across the files and skips the five calls passed over, so B's
    // first written call is number 2.
    const std::string lines = "1,14:05:02\r\n2,14:05:02\r\n3,14:05:03\r\n";
    EXPECT_EQ(program.Output(),
              format == OutputFormat::kCsv ? "Serial Number,Time\r\n" + lines : lines);
    // The summary counts the three calls written, not the eight read, and still names both files.
    EXPECT_EQ(program.MessageTexts(),
              (std::vector<std::string>{"3 Records Have Been Written from 2 Files"}));
  }
}

TEST(FilteredRun, ACallPassedOverIsFinishedLikeAWrittenOne) {
  // The first call's trunk group must not reach the second call's line, as without a filter.
  FreshProgram program;
  // This prefix passes over the first call, whose called number is 1, and keeps the second.
  program.core.set_call_filter({.called_prefix = "2"});
  const Bytes file = FileOf({RecordBuilder()
                                 .Owner("1")
                                 .Add(DateTimeDuration(8, 9, 30, 14, 5, 7, 300))
                                 .Add(CalledNumber("1"))
                                 .Add(Trunk(106, "OUT", 5)),
                             RecordBuilder()
                                 .Owner("1")
                                 .Add(DateTimeDuration(8, 9, 30, 14, 5, 8, 300))
                                 .Add(CalledNumber("2"))});
  // Slot 7 is the outgoing trunk group, which only the first record can supply.
  program.Extract({program.Input("A", file)}, Fields({0, 2, 4, 7}));
  // The line ends in a comma because the last field is empty; a value left over from the first
  // call would show after it. The serial number is 1 because the call passed over took none.
  EXPECT_EQ(program.Output(), "1,14:05:08,2,\r\n");
}

}  // namespace
}  // namespace kavu
