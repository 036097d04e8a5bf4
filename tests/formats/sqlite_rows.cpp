/*
 * Test helpers that each open a database file, run the SQL they are given and close the file
 * again, so no connection is shared between calls. Reading uses a read-only connection; executing
 * opens one that can write.
 */
#include "tests/formats/sqlite_rows.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace kavu::fixture {

std::vector<SqliteRow> SqliteRows(const std::string& database, const std::string& query) {
  std::vector<SqliteRow> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "cannot open " << database;
    sqlite3_close(db);
    return rows;
  }
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, query.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << query << ": " << sqlite3_errmsg(db);
  } else {
    while (sqlite3_step(statement) == SQLITE_ROW) {
      SqliteRow& row = rows.emplace_back();
      for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
        // The byte count keeps zero bytes inside a value. It is asked for after the text, so it
        // measures the UTF-8 form.
        row.push_back(text ? std::string(text, sqlite3_column_bytes(statement, i)) : "NULL");
      }
    }
  }
  // Finalizing comes first because sqlite3_close refuses a connection that still has statements.
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return rows;
}

void SqliteExecute(const std::string& database, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db);
  sqlite3_close(db);
}

}  // namespace kavu::fixture
