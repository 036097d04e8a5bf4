#include "outputs/sqlite_database.h"

#include <sqlite3.h>

namespace kavu {

void SqliteStatement::BindNull(int parameter) { sqlite3_bind_null(statement_, parameter); }

void SqliteStatement::BindInteger(int parameter, int64_t value) {
  sqlite3_bind_int64(statement_, parameter, value);
}

void SqliteStatement::BindText(int parameter, std::string_view text) {
  sqlite3_bind_text64(statement_, parameter, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

bool SqliteStatement::Run() {
  const int result = sqlite3_step(statement_);
  sqlite3_reset(statement_);
  return result == SQLITE_DONE;
}

void SqliteStatement::Finalize() {
  sqlite3_finalize(statement_);
  statement_ = nullptr;
}

namespace {

// The sorter that builds an index holds runs of the cache's size (cache_size, 2 MB by default)
// in memory, or at least this many pages, on each of its threads. The library's own minimum
// of 250 pages would be 16 MB a thread with the large pages of a bulk load.
constexpr int kLeastSortRunPages = 8;

void ConfigureLibraryOnce() {
  // Only before the library's first use in the process; later it is refused, harmlessly.
  static const bool configured =
      sqlite3_config(SQLITE_CONFIG_PMASZ, kLeastSortRunPages) == SQLITE_OK;
  (void)configured;
}

}  // namespace

bool SqliteDatabase::Open(const std::string& path) {
  Close();
  ConfigureLibraryOnce();
  sqlite3* db = nullptr;
  // One thread uses the connection: it needs no locks of its own.
  const int result = sqlite3_open_v2(
      path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (result != SQLITE_OK) {
    sqlite3_close(db);  // a handle is returned even when the open failed
    return false;
  }
  db_ = db;
  return true;
}

void SqliteDatabase::Close() {
  sqlite3_close(db_);
  db_ = nullptr;
}

bool SqliteDatabase::Execute(const std::string& sql) {
  return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool SqliteDatabase::Prepare(const std::string& sql, SqliteStatement& statement) {
  statement.Finalize();
  return sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size() + 1),
                            &statement.statement_, nullptr) == SQLITE_OK;
}

bool SqliteDatabase::found_no_database() const {
  return db_ && sqlite3_errcode(db_) == SQLITE_NOTADB;
}

bool SqliteDatabase::in_transaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }

}  // namespace kavu
