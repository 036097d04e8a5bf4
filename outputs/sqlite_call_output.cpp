#include "outputs/sqlite_call_output.h"

#include <span>

#include "outputs/field_columns.h"
#include "outputs/latin1_utf8.h"
#include "outputs/output_file.h"
#include "outputs/sqlite_rows_table.h"
#include "outputs/sqlite_schema.h"

namespace kavu {

namespace {

// The page size of a database this output creates (an existing one keeps its own). Pages of
// 16 KiB take a bulk load of calls in a quarter of the page writes and B-tree splits of the
// library's 4 KiB; larger ones would make the index's sort hold more memory than it saves.
constexpr char kNewDatabasePageSize[] = "PRAGMA page_size = 16384";

// The longest digit string bound as an integer: 18 digits always fit in 64 bits.
constexpr size_t kLongestInteger = 18;

// The value of text when it is a whole number as the record header and the handlers write
// one (digits, no leading zero) that fits; else -1, and the text is stored as it is.
int64_t IntegerOf(std::string_view text) {
  if (text.empty() || text.size() > kLongestInteger || (text[0] == '0' && text.size() > 1))
    return -1;
  int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool HasBytesAbove7F(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) > 0x7F) return true;
  return false;
}

// Sets time to "YYYY-MM-DD HH:MM:SS" of the call: its date and time as they are printed.
void SetCallTime(const CallFields& fields, std::string& time) {
  time.assign(fields.PrintedText(slot::kDate));
  if (!time.empty()) time += ' ';
  time += fields.PrintedText(slot::kTime);
}

// The room a block keeps for the texts of each of its rows: a call's texts in all twenty fields
// take about half of it.
constexpr size_t kCommonRowTextBytes = 256;

// The most bytes a row's texts take: every printed slot full, each byte two in UTF-8.
size_t RowTextBytes(const SelectedFields& selected) {
  return PrintedSlots(selected).size() * 2 * CallFields::kSlotCapacity;
}

}  // namespace

SqliteCallOutput::SqliteCallOutput(const SelectedFields& selected)
    : selected_(selected),
      columns_(PrintedSlots(selected).size()),
      inserts_([this](size_t b) { return InsertBlock(b); }) {
  blocks_.reserve(SqliteInsertThread::kMaxPending + 1);
  for (int b = 0; b <= SqliteInsertThread::kMaxPending; ++b)
    blocks_.emplace_back(kRowsPerBlock, columns_, RowTextBytes(selected),
                         kRowsPerBlock * kCommonRowTextBytes);
}

bool SqliteCallOutput::Open(const std::string& path) {
  Close();
  failed_ = false;
  not_a_database_ = false;
  committed_calls_ = 0;
  if (path == OutputFile::kStandardOutput) return false;
  path_ = path;
  const bool ready = db_.Open(path) && db_.Execute(kNewDatabasePageSize) &&
                     db_.Execute("BEGIN IMMEDIATE") &&
                     db_.Execute(ReplaceTablesSql(selected_)) && db_.Execute("COMMIT") &&
                     AddPendingRowsTable(db_, &columns_) &&
                     db_.Prepare(InsertCallsSql(selected_, kPendingRowsTable), insert_calls_) &&
                     db_.Prepare(InsertFileSql(), insert_file_);
  if (!ready) {
    not_a_database_ = db_.found_no_database();
    if (db_.in_transaction()) db_.Execute("ROLLBACK");
    insert_calls_.Finalize();
    insert_file_.Finalize();
    db_.Close();
  }
  return ready;
}

void SqliteCallOutput::StartFile(const std::string& path, int64_t size) {
  if (!is_open() || failed_) return;
  if (!db_.Execute("BEGIN")) return Fail();
  in_file_ = true;
  file_path_ = path;
  file_size_ = size;
  file_calls_ = 0;
  first_call_time_.clear();
  last_call_time_.clear();
  insert_calls_.BindText(1, file_path_);
}

void SqliteCallOutput::AddField(const CallFields& fields, FieldSlot s) {
  SqlitePendingRows& block = blocks_[filling_];
  const std::string_view text = fields.PrintedText(s);
  if (text.empty()) return block.AddNull();
  const ColumnKind kind = kFieldColumns[s].kind;
  if (kind == ColumnKind::kNumber) {
    const int64_t value = IntegerOf(text);
    if (value >= 0) return block.AddInteger(value);
  }
  if (kind == ColumnKind::kBytes && HasBytesAbove7F(text)) {
    char* end = block.TextRoom();
    for (const char c : text) end = WriteLatin1AsUtf8(static_cast<unsigned char>(c), end);
    return block.AddMadeText(end);
  }
  block.AddText(text);
}

void SqliteCallOutput::WriteCall(const CallFields& fields) {
  if (!in_file_) return;
  blocks_[filling_].StartRow();
  for (const FieldSlot s : PrintedSlots(selected_)) AddField(fields, s);
  if (blocks_[filling_].full() && !HandOverBlock()) return;
  if (file_calls_++ == 0) SetCallTime(fields, first_call_time_);
  SetCallTime(fields, last_call_time_);
}

bool SqliteCallOutput::HandOverBlock() {
  if (inserts_.pending() == SqliteInsertThread::kMaxPending && !inserts_.Wait()) {
    inserts_.WaitAll();
    Fail();
    return false;
  }
  inserts_.Start(filling_);
  filling_ = (filling_ + 1) % blocks_.size();
  return true;
}

bool SqliteCallOutput::AwaitInserts() {
  if (inserts_.WaitAll()) return true;
  Fail();
  return false;
}

bool SqliteCallOutput::AwaitWrites() {
  if (in_file_) AwaitInserts();
  return !failed_;
}

bool SqliteCallOutput::InsertBlock(size_t b) {
  SqlitePendingRows& block = blocks_[b];
  bool inserted = true;
  if (block.size() > 0) {
    BindPendingRows(insert_calls_, 2, block);
    inserted = insert_calls_.Run();
  }
  block.Clear();
  return inserted;
}

void SqliteCallOutput::EndFile() {
  if (!in_file_) return;
  if (!AwaitInserts()) return;
  if (!InsertBlock(filling_)) return Fail();
  in_file_ = false;
  insert_file_.BindText(1, file_path_);
  insert_file_.BindInteger(2, file_size_);
  insert_file_.BindInteger(3, file_calls_);
  if (file_calls_ == 0) {
    insert_file_.BindNull(4);
    insert_file_.BindNull(5);
  } else {
    insert_file_.BindText(4, first_call_time_);
    insert_file_.BindText(5, last_call_time_);
  }
  if (!insert_file_.Run() || !db_.Execute("COMMIT")) return Fail();
  committed_calls_ += file_calls_;
}

void SqliteCallOutput::Fail() {
  failed_ = true;
  in_file_ = false;
  for (SqlitePendingRows& block : blocks_) block.Clear();
  if (db_.in_transaction()) db_.Execute("ROLLBACK");
}

bool SqliteCallOutput::Close() {
  if (!is_open()) return !failed_;
  EndFile();
  inserts_.Stop();
  const std::string index = IndexCallsSql(selected_);
  if (!failed_ && !index.empty() && !db_.Execute(index)) Fail();
  insert_calls_.Finalize();
  insert_file_.Finalize();
  db_.Close();
  if (failed_) TakeBackTheFailedFile();
  return !failed_;
}

void SqliteCallOutput::TakeBackTheFailedFile() {
  // A failed write can leave the connection unable to roll back; the journal it leaves is
  // played back by the next connection that reads the database.
  if (db_.Open(path_)) db_.Execute("SELECT count(*) FROM sqlite_master");
  db_.Close();
}

}  // namespace kavu
