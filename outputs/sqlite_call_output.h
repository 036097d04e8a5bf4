// SqliteCallOutput: the calls of a run as rows of an SQLite database file, for loading into
// a database or querying at once (tables in outputs/sqlite_schema.h). The tables are replaced
// when the run starts, as a text output is emptied; other tables of the file stay. The calls
// of each input file are inserted in one transaction, with that file's row in files, so a
// failed write (a full disk) takes back only the file being written: calls_written() counts
// the calls of the files committed, which are exactly those in the database. The index on
// date and time is made when the output is closed, over all the calls. Calls are inserted a
// block of rows at a time, by one statement that reads the block as a table; full blocks are
// inserted by a thread of its own (SqliteInsertThread) while the run decodes and builds the
// next block. The outcome of a block becomes known to the run at points fixed by the calls
// alone: when the block three after it is handed over, at AwaitWrites and at the end of the
// file, so where a failed insert ends the run never depends on how fast it went. A number field
// is stored as an integer, every other field as text in UTF-8 (the file's bytes taken as
// Latin-1), an empty field as NULL. There is no standard output for a database.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "decode/call_fields.h"
#include "outputs/call_output.h"
#include "outputs/field_selection.h"
#include "outputs/sqlite_database.h"
#include "outputs/sqlite_insert_thread.h"
#include "outputs/sqlite_pending_rows.h"

namespace kavu {

class SqliteCallOutput : public CallOutput {
 public:
  // Rows handed to the inserting thread at a time (when their texts are of a common length).
  static constexpr size_t kRowsPerBlock = 1024;

  explicit SqliteCallOutput(const SelectedFields& selected);
  ~SqliteCallOutput() override { Close(); }

  // An existing file that is not a database is refused, left as it was.
  bool Open(const std::string& path) override;
  std::string OpenFailure() const override {
    return not_a_database_ ? "it is not an SQLite database" : "";
  }
  void StartFile(const std::string& path, int64_t size) override;
  void EndFile() override;
  void WriteCall(const CallFields& fields) override;
  bool Close() override;
  bool AwaitWrites() override;
  bool is_open() const override { return db_.is_open(); }
  bool failed() const override { return failed_; }
  int64_t calls_written() const override { return committed_calls_; }

 private:
  // Adds the printed text of slot s to the row being made, as its column holds it.
  void AddField(const CallFields& fields, FieldSlot s);
  // Inserts the rows of block b and empties it.
  bool InsertBlock(size_t b);
  // Hands the full block being filled to the inserting thread and goes on with the next one,
  // once the one before that was inserted. False when an insert failed.
  bool HandOverBlock();
  // Waits for the blocks handed over; after a failed one, Fail.
  bool AwaitInserts();
  // After a failed statement: takes back the open transaction and writes nothing more.
  // REQUIRES: no block pending.
  void Fail();
  // After a failure, once closed: leaves the database as the committed files made it, with
  // no journal of the failed transaction beside it.
  void TakeBackTheFailedFile();

  const SelectedFields selected_;
  std::string path_;
  SqliteDatabase db_;
  const size_t columns_;  // of a row: the printed slots of the selection
  SqliteStatement insert_calls_;
  // The block being filled is filling_; the others are pending in the thread, or free.
  std::vector<SqlitePendingRows> blocks_;
  size_t filling_ = 0;
  SqliteInsertThread inserts_;
  SqliteStatement insert_file_;
  bool failed_ = false;
  bool not_a_database_ = false;  // the last Open found a file that is no database
  int64_t committed_calls_ = 0;

  // The input file being written, between StartFile and EndFile.
  bool in_file_ = false;
  std::string file_path_;
  int64_t file_size_ = 0;
  int64_t file_calls_ = 0;
  std::string first_call_time_;
  std::string last_call_time_;
};

}  // namespace kavu
