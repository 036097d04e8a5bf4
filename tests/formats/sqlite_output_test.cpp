// The sqlite output: typed columns and the files table, the tables replaced and everything
// else in the database left alone, one transaction per input file (a rejection keeps the
// calls before it), and the command line's refusal of standard output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outputs/sqlite_call_output.h"
#include "tests/cli/cli_process.h"
#include "tests/extract/extraction_fixture.h"
#include "tests/formats/sqlite_rows.h"

namespace kavu {
namespace {

using namespace fixture;

// Each test gets a fresh fixture object, so a program and a directory of its own. The format and
// the path are set in the constructor because Extract uses them; a test that wants another output
// changes output_path before it calls Extract.
class SqliteOutput : public testing::Test {
 protected:
  SqliteOutput() {
    program_.core.set_output_format(OutputFormat::kSqlite);
    program_.output_path = program_.dir.path("calls.db");
  }
  // Every value comes back as text: the integer 300 as "300", a NULL as "NULL". A test that cares
  // about the stored type has to ask for it with typeof in the query. The path is read at the time
  // of the call, so a query sees whatever output_path names then.
  std::vector<SqliteRow> Rows(const std::string& query) const {
    return SqliteRows(program_.output_path, query);
  }

  FreshProgram program_;
};

TEST_F(SqliteOutput, NumbersAreIntegersTextsAreTextsAndAnEmptyFieldIsNull) {
  // Slot 3 is left out of the selection, so the table must have no calling_id column, while
  // source_file follows the selected columns without being asked for. The call carries no units,
  // which gives the NULL checked below.
  const std::string input = program_.Input("A", FileOf({TimedCall(7)}));
  program_.Extract({input}, Fields({0, 1, 2, 4, 5, 6}));
  EXPECT_EQ(Rows("SELECT name, type FROM pragma_table_info('calls')"),
            (std::vector<SqliteRow>{{"serial_number", "INTEGER"},
                                    {"date", "TEXT"},
                                    {"time", "TEXT"},
                                    {"called_id", "TEXT"},
                                    {"duration", "INTEGER"},
                                    {"units", "INTEGER"},
                                    {"source_file", "TEXT"}}));
  EXPECT_EQ(Rows("SELECT typeof(serial_number), date, time, typeof(called_id), called_id, "
                 "typeof(duration), duration, typeof(units), source_file FROM calls"),
            (std::vector<SqliteRow>{{"integer", "2008-09-30", "14:05:07", "text", "987", "integer",
                                     "300", "null", input}}));
  // The index covers date first and time second, so the order of these two rows matters.
  EXPECT_EQ(Rows("SELECT name FROM pragma_index_info('calls_date_time')"),
            (std::vector<SqliteRow>{{"date"}, {"time"}}));
}

TEST_F(SqliteOutput, EachInputFileHasARowWithItsFirstAndLastCall) {
  // B's only record has an owner but no time, so it yields no call, yet the file was read and must
  // still get a row. The missing path gets none. Only slot 3 is selected, so the first and last
  // times cannot come from columns of the calls table.
  const std::string a = program_.Input("A", FileOf({TimedCall(1), TimedCall(2), TimedCall(3)}));
  const std::string none = program_.Input("B", FileOf({RecordBuilder().Owner("1")}));
  const std::string c = program_.Input("C", FileOf({TimedCall(9)}));
  program_.Extract({a, none, program_.dir.path("missing"), c}, Fields({3}));
  EXPECT_EQ(Rows("SELECT path, size, records_written, first_call_time, last_call_time "
                 "FROM files ORDER BY rowid"),
            (std::vector<SqliteRow>{
                {a, std::to_string(ReadFileText(a).size()), "3", "2008-09-30 14:05:01",
                 "2008-09-30 14:05:03"},
                {none, std::to_string(ReadFileText(none).size()), "0", "NULL", "NULL"},
                {c, std::to_string(ReadFileText(c).size()), "1", "2008-09-30 14:05:09",
                 "2008-09-30 14:05:09"}}));
  // GROUP BY 1 groups by source_file, and min(rowid) sorts the groups by their first inserted
  // call, which is the order of the inputs. B wrote no call and so forms no group.
  EXPECT_EQ(Rows("SELECT source_file, count(*) FROM calls GROUP BY 1 ORDER BY min(rowid)"),
            (std::vector<SqliteRow>{{a, "3"}, {c, "1"}}));
  EXPECT_EQ(Rows("SELECT name FROM sqlite_master WHERE type = 'index'"), std::vector<SqliteRow>{})
      << "no date or time selected, nothing to index";
}

TEST_F(SqliteOutput, ARunReplacesItsTablesAndKeepsTheOthers) {
  // The old tables have the right names but a different column, so emptying them would not be
  // enough: the run has to drop and create them anew. The notes table stands for a user's own
  // data.
  SqliteExecute(program_.output_path,
                "CREATE TABLE calls (old TEXT); INSERT INTO calls VALUES ('stale');"
                "CREATE TABLE files (old TEXT); INSERT INTO files VALUES ('stale');"
                "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('mine');");
  program_.Extract({program_.Input("A", FileOfCalls(2))}, Fields({2}));
  EXPECT_EQ(Rows("SELECT * FROM calls"),
            (std::vector<SqliteRow>{{"14:05:00", program_.dir.path("A")},
                                    {"14:05:01", program_.dir.path("A")}}));
  EXPECT_EQ(Rows("SELECT count(*) FROM files"), (std::vector<SqliteRow>{{"1"}}));
  EXPECT_EQ(Rows("SELECT * FROM notes"), (std::vector<SqliteRow>{{"mine"}}));
  // sqlite_master lists what is stored in the database file; a connection's temporary tables are
  // not in it. The index is there although only time is selected, without date.
  EXPECT_EQ(Rows("SELECT type, name FROM sqlite_master ORDER BY name"),
            (std::vector<SqliteRow>{{"table", "calls"},
                                    {"index", "calls_date_time"},
                                    {"table", "files"},
                                    {"table", "notes"}}))
      << "the table the rows are inserted from is the connection's, never the file's";
}

TEST_F(SqliteOutput, AFileThatIsNoDatabaseIsRefusedAndLeftAlone) {
  const Bytes text = {'n', 'o', 't', 'e', 's', '\n'};
  program_.output_path = program_.dir.Write("notes.txt", text);
  program_.Extract({program_.Input("A", FileOfCalls(2))});
  // The whole message list is compared, so the refusal must be the only message, with no summary
  // after it.
  EXPECT_EQ(program_.MessageTexts(),
            (std::vector<std::string>{"Cannot create the output file " + program_.output_path +
                                      ": it is not an SQLite database"}));
  EXPECT_EQ(program_.Output(), "notes\n");
}

TEST_F(SqliteOutput, ARejectedFileKeepsTheCallsBeforeTheRejection) {
  // The valid call after the invalid one shows that reading stops at the rejection: 14:05:03 must
  // not appear in the table, nor in either count.
  const std::string input =
      program_.Input("A", FileOf({TimedCall(1), TimedCall(2), InvalidCall(), TimedCall(3)}));
  program_.Extract({input});
  EXPECT_EQ(program_.LastMessage(), "2 Records Have Been Written from 1 File");
  EXPECT_EQ(Rows("SELECT time FROM calls"), (std::vector<SqliteRow>{{"14:05:01"}, {"14:05:02"}}));
  EXPECT_EQ(Rows("SELECT records_written FROM files"), (std::vector<SqliteRow>{{"2"}}));
}

TEST_F(SqliteOutput, TheFilterDecidesTheRowsAndTheirNumbers) {
  // The since bound is included and the until bound is not. The six calls run from 14:05:00 to
  // 14:05:05, so those at :02 and :03 remain. They are numbered 1 and 2, not 3 and 4, because
  // serial numbers count the calls written.
  program_.core.set_call_filter({.since = "2008-09-30 14:05:02", .until = "2008-09-30 14:05:04"});
  program_.Extract({program_.Input("A", FileOfCalls(6))}, Fields({0, 2}));
  EXPECT_EQ(Rows("SELECT serial_number, time FROM calls"),
            (std::vector<SqliteRow>{{"1", "14:05:02"}, {"2", "14:05:03"}}));
  EXPECT_EQ(Rows("SELECT records_written, first_call_time, last_call_time FROM files"),
            (std::vector<SqliteRow>{{"2", "2008-09-30 14:05:02", "2008-09-30 14:05:03"}}));
}

// Calls are inserted a block at a time, blocks by a thread of their own, a file's last block
// as full as it came, and a file's path is bound once for all its rows: every count around the
// block's size gives each call its row, in order, under its own file, whether the file's name
// is longer or shorter than the last's.
TEST_F(SqliteOutput, EveryCallHasItsRowWhateverTheFilesBlocksLeaveOver) {
  constexpr int kBlock = static_cast<int>(SqliteCallOutput::kRowsPerBlock);
  // The counts add up to 15 * kBlock + 7 calls, and they follow the constant if the block size
  // changes.
  const std::vector<int> counts = {1,          kBlock - 1,     kBlock, kBlock + 1,
                                   2 * kBlock, 3 * kBlock + 1, 7 * kBlock + 5};
  std::vector<std::string> inputs;
  std::vector<SqliteRow> expected;
  int serial = 0;
  for (size_t i = 0; i < counts.size(); ++i) {
    // Even files get a padding of 9 - i letters and odd ones none, so the names are 11, 2, 9, 2,
    // 7, 2 and 5 characters long: each differs in length from the one before, and a path left over
    // from the previous file would show.
    const std::string name = "F" + std::to_string(i) + std::string(i % 2 == 0 ? 9 - i : 0, 'x');
    inputs.push_back(program_.Input(name, FileOfCalls(counts[i])));
    // The serial number runs on from file to file instead of starting again at 1.
    for (int c = 0; c < counts[i]; ++c) expected.push_back({std::to_string(++serial), inputs[i]});
  }
  program_.Extract(inputs, Fields({0}));
  EXPECT_EQ(Rows("SELECT serial_number, source_file FROM calls ORDER BY rowid"), expected);
  EXPECT_EQ(program_.LastMessage(),
            std::to_string(serial) + " Records Have Been Written from " +
                std::to_string(counts.size()) + " Files");
}

TEST(SqliteCommandLine, StandardOutputIsRefusedAsAUsageError) {
  TempDir dir;
  const std::string input = dir.Write("A", FileOfCalls(1));
  // The output is standard output by default in the first case and by "-" in the others. In the
  // last, "-o -" comes before the format is known, so the refusal cannot depend on the order of
  // the options.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"extract", "--format", "sqlite", input},
        std::vector<std::string>{"extract", "--format", "sqlite", "-o", "-", input},
        std::vector<std::string>{"extract", "-o", "-", "--format", "sqlite", input}}) {
    const CliResult run = RunCli(dir, args);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.empty());
    EXPECT_NE(run.err.find("--format sqlite writes a database file: give it with -o FILE.db"),
              std::string::npos)
        << run.err;
  }
}

}  // namespace
}  // namespace kavu
