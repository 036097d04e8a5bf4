// `kavu-cli traffic FILE`, run as a program: the table and its gaps, the csv and json forms
// read back, how damage and usage errors end it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/cli/cli_process.h"
#include "tests/traffic/traffic_fixture.h"

namespace kavu::traffic_test {
namespace {

using namespace fixture;

// Calls at 08:10, 08:20, 09:30, then none until 13:45 (three empty hours), then 14:05.
const std::vector<Moment> kCallsWithGap = {{24, 3, 4, 8, 10, 0},
                                           {24, 3, 4, 8, 20, 0},
                                           {24, 3, 4, 9, 30, 0},
                                           {24, 3, 4, 13, 45, 0},
                                           {24, 3, 4, 14, 5, 0}};

// GoogleTest builds a new fixture object for each test, so dir_ and the files written into it are
// not shared between tests.
class TrafficCommand : public ::testing::Test {
 protected:
  // Writes file under a fixed name and runs the program as `traffic PATH options...`, with the
  // path before the options. A test that needs another file name, another order of arguments or no
  // file calls RunCli itself.
  CliResult Traffic(const Bytes& file, std::vector<std::string> options = {}) {
    std::vector<std::string> args = {"traffic", dir_.Write("IA.ICAMA", file)};
    args.insert(args.end(), options.begin(), options.end());
    return RunCli(dir_, args);
  }
  TempDir dir_;
};

// Blank lines inside the text stay as empty strings, so indexes match what was printed. The
// newline that ends the text adds no further line, and empty text gives no lines at all.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The calls at 08:10 and 08:20 share the 08:00 bucket, hence 2 calls and 2 * 90 = 180 seconds. The
// gap ends at the start of the first bucket that has a call again, 13:00, while the time without a
// call runs from call to call: 09:30 to 13:45 is 4:15:00.
TEST_F(TrafficCommand, PrintsTheTableThenTheGaps) {
  // The hour has to be asked for: left to choose, the scan takes minutes for this span, as the
  // json test below shows.
  const CliResult result = Traffic(CallsAt(kCallsWithGap, 90), {"--bucket", "1h"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out,
            "Bucket start         Calls    Duration\n"
            "2024-03-04 08:00         2         180\n"
            "2024-03-04 09:00         1          90\n"
            "2024-03-04 10:00         0           0\n"
            "2024-03-04 11:00         0           0\n"
            "2024-03-04 12:00         0           0\n"
            "2024-03-04 13:00         1          90\n"
            "2024-03-04 14:00         1          90\n"
            "\n"
            "Gaps (1h buckets without a call):\n"
            "2024-03-04 10:00 to 2024-03-04 13:00  3 buckets, no call for 4:15:00, from "
            "2024-03-04 09:30:00 to 2024-03-04 13:45:00\n"
            "Longest time without a call: 4:15:00, from 2024-03-04 09:30:00 to 2024-03-04 "
            "13:45:00\n"
            "\n"
            "Bucket 1h; calls 5; records without a time 0; records with an impossible time 0\n");
}

TEST_F(TrafficCommand, CsvReadsBackAsTheTable) {
  const CliResult result =
      Traffic(CallsAt(kCallsWithGap, 90), {"--bucket", "15m", "--format", "csv"});
  EXPECT_EQ(result.status, 0);
  const std::vector<std::string> lines = Lines(result.out);
  // Six hours hold 24 quarters, and the one that starts at 14:00 holds the call at 14:05, which
  // makes 25 rows under the header. This is an ASSERT because lines[1] and lines[2] are read
  // further down.
  ASSERT_EQ(lines.size(), 1u + 25u);  // 08:00 to 14:00 in quarter hours
  EXPECT_EQ(lines[0], "bucket_start,calls,duration");
  int64_t calls = 0, duration = 0;
  for (size_t i = 1; i < lines.size(); ++i) {
    std::istringstream row(lines[i]);
    std::string start, count, seconds;
    ASSERT_TRUE(std::getline(row, start, ',') && std::getline(row, count, ',') &&
                std::getline(row, seconds));
    // Row i must start 900 seconds after row i - 1, so quarters without a call need their own row
    // too. For i = 25 that is 08:00 plus 24 * 900 seconds, or 14:00.
    EXPECT_EQ(start,
              FormatMinute(SecondOf({24, 3, 4, 8, 0, 0}) + 900 * static_cast<int64_t>(i - 1)));
    calls += std::stoll(count);
    duration += std::stoll(seconds);
  }
  // At 15 minutes the first two calls part: 08:10 falls in the quarter from 08:00 and 08:20 in the
  // one from 08:15.
  EXPECT_EQ(lines[1], "2024-03-04 08:00,1,90");
  EXPECT_EQ(lines[2], "2024-03-04 08:15,1,90");
  // The sums over the rows show that no call is lost or counted twice: 5 calls of 90 seconds make
  // 450.
  EXPECT_EQ(calls, 5);
  EXPECT_EQ(duration, 450);
}

TEST_F(TrafficCommand, JsonReadsBackAsTheReport) {
  // The sixth record carries a called number but no package 100. It raises records to 6 and
  // records_without_time to 1, and leaves calls at 5.
  const Bytes file =
      Concat({CallsAt(kCallsWithGap, 90), RecordBuilder().NoOwner().Add(CalledNumber("5"))});
  const CliResult result = Traffic(file, {"--format", "json"});
  EXPECT_EQ(result.status, 0);
  const nlohmann::json json = nlohmann::json::parse(result.out);
  EXPECT_EQ(json["ending"], "complete");
  EXPECT_EQ(json["bucket"], "1m");  // six hours fit in 400 minutes
  EXPECT_EQ(json["records"], 6);
  EXPECT_EQ(json["calls"], 5);
  EXPECT_EQ(json["records_without_time"], 1);
  EXPECT_EQ(json["first_call"], "2024-03-04 08:10:00");
  EXPECT_EQ(json["last_call"], "2024-03-04 14:05:00");
  // From 08:10 to 14:05 is 355 minutes, and both end minutes have a bucket, so 356.
  EXPECT_EQ(json["counts"].size(), 356u);
  EXPECT_EQ(json["counts"][0]["calls"], 1);
  EXPECT_EQ(json["counts"][0]["duration"], 90);
  // No two of the five calls are in the same or in neighbouring minutes, so a gap lies between
  // each pair in turn. The one at index 2 follows the call at 09:30: it starts with the empty
  // minute 09:31 and ends before 13:45, which is 254 minutes.
  ASSERT_EQ(json["gaps"].size(), 4u);
  EXPECT_EQ(json["gaps"][2]["start"], "2024-03-04 09:31");
  EXPECT_EQ(json["gaps"][2]["end"], "2024-03-04 13:45");
  EXPECT_EQ(json["gaps"][2]["empty_buckets"], 254);
  // This is measured between the calls and not in empty buckets, so it comes to 255 minutes where
  // the gap has 254.
  EXPECT_EQ(json["longest_quiet"]["seconds"], 4 * 3600 + 15 * 60);
  EXPECT_EQ(json["longest_quiet"]["exact"], true);
}

// The moment of a second as package 100 gives it.
Moment MomentOf(int64_t second) {
  const std::string text = FormatSecond(second);  // "2024-03-04 13:05:09"
  // Reads two digits at a fixed offset, so it depends on the layout shown above. Offset 2 skips
  // the century: the example gives {24, 3, 4, 13, 5, 9}.
  auto two = [&](size_t at) { return static_cast<uint8_t>(std::stoi(text.substr(at, 2))); };
  return {two(2), two(5), two(8), two(11), two(14), two(17)};
}

// Records are written when their calls end: the figure is exact for calls out of time order,
// and says "at least" where a call came so late that it cannot be.
TEST_F(TrafficCommand, TheLongestTimeWithoutACallSaysWhetherItIsExact) {
  const int64_t midnight = SecondOf({24, 3, 4, 0, 0, 0});
  // Calls at 00:00, 12:00 and 20:00, then every hour from the next day on for 200 days (a
  // reorder window and more), then one at 06:00 of the first day that splits its 12 hours.
  std::vector<Moment> late_call = {MomentOf(midnight), MomentOf(midnight + 12 * 3600),
                                   MomentOf(midnight + 20 * 3600)};
  // Hours 24 to 4823 give 4800 calls an hour apart. None of these pauses can be the longest, and
  // they move the scan far past the first day before the late call arrives.
  for (int64_t hour = 24; hour < 201 * 24; ++hour)
    late_call.push_back(MomentOf(midnight + hour * 3600));
  // With this call the longest pause is really 12:00 to 20:00, 8 hours. The scan is expected to
  // report the 6 hours left of the split pause, marked "at least": a true lower bound, but not the
  // exact figure.
  late_call.push_back(MomentOf(midnight + 6 * 3600));
  const struct {
    const char* name;
    std::vector<Moment> calls;
    std::string text;
    bool exact;
  } cases[] = {
      {"calls in the order they end",
       {{24, 3, 4, 0, 0, 0}, {24, 3, 4, 0, 1, 40}, {24, 3, 4, 0, 0, 50}},
       "Longest time without a call: 0:00:50, from 2024-03-04 00:00:00 to 2024-03-04 00:00:50",
       true},
      {"a call later than the reorder window", late_call,
       "Longest time without a call: at least 6:00:00, from 2024-03-04 00:00:00 to 2024-03-04 "
       "06:00:00",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = CallsAt(c.calls);
    // Day buckets keep the table of the 200-day case short. The figure under test is measured
    // between calls, so the json run can leave the bucket to the scan.
    const CliResult text = Traffic(file, {"--bucket", "1d"});
    EXPECT_EQ(text.status, 0);
    const std::vector<std::string> lines = Lines(text.out);
    // Compares whole lines, so a missing or an extra "at least" fails the case.
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.text), lines.end()) << text.out;
    const CliResult json = Traffic(file, {"--format", "json"});
    EXPECT_EQ(nlohmann::json::parse(json.out)["longest_quiet"]["exact"], c.exact);
  }
}

TEST_F(TrafficCommand, JsonNamesAFileWithQuotesAndControlCharacters) {
  // The name holds a quote, a backslash and a tab, which a JSON string can only carry escaped.
  // Parsing the output must give back the same path.
  const std::string name = dir_.Write("a\"b\\c\td", CallsAt({{24, 3, 4, 8, 0, 0}}));
  const CliResult result = RunCli(dir_, {"traffic", "--format", "json", name});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(nlohmann::json::parse(result.out)["file"], name);
}

TEST_F(TrafficCommand, DamagePrintsWhatWasCountedAndSaysWhere) {
  const Bytes calls = CallsAt(kCallsWithGap);
  // The block of length 0 follows the five good calls, and a sound call at 20:00 follows the
  // block. Calls must stay at 5, because the scan does not pick up again after damage.
  const CliResult result =
      Traffic(Concat({calls, {0x81, 0, 0}, CallAt({24, 3, 4, 20, 0, 0})}), {"--format", "json"});
  EXPECT_EQ(result.status, 1);
  const nlohmann::json json = nlohmann::json::parse(result.out);
  EXPECT_EQ(json["ending"], "damaged framing");
  // The position is one more than the number of bytes before the damage, and the error message
  // must name the same one.
  EXPECT_EQ(json["stopped_at"], calls.size() + 1);
  EXPECT_EQ(json["calls"], 5);
  EXPECT_EQ(result.err, "ERROR: A block or record of length 0 after file position " +
                            std::to_string(calls.size() + 1) +
                            ": the table counts the records before it\n");
}

// Status 1 is also what damage gives. The difference is that nothing was counted here, so the
// output stays empty.
TEST_F(TrafficCommand, AMissingFilePrintsNoTable) {
  const CliResult result = RunCli(dir_, {"traffic", dir_.path("missing")});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "ERROR: Cannot open the input file " + dir_.path("missing") + "\n");
}

TEST_F(TrafficCommand, UsageErrors) {
  // The file exists and is sound, so the errors below come from the arguments alone. They end with
  // status 2, apart from the 1 of a file that fails.
  const std::string file = dir_.Write("IA.ICAMA", CallsAt({{24, 3, 4, 8, 0, 0}}));
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"traffic"}, "traffic takes exactly one FILE"},
      {{"traffic", file, file}, "traffic takes exactly one FILE"},
      {{"traffic", file, "--bucket", "2h"}, "--bucket takes 1m, 5m, 15m, 1h or 1d, not '2h'"},
      {{"traffic", file, "--format", "xml"}, "--format takes text, csv or json, not 'xml'"},
      {{"traffic", file, "--bucket"}, "option --bucket needs a value"},
      {{"traffic", file, "-o", "x"}, "unknown option '-o'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    const CliResult result = RunCli(dir_, c.args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    // Only the first error line is compared, so more text may follow it.
    EXPECT_EQ(Lines(result.err).front(), std::string("kavu-cli: ") + c.error);
  }
}

}  // namespace
}  // namespace kavu::traffic_test
