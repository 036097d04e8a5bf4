// SqliteDatabase and SqliteStatement: one connection to an SQLite database file, and a
// prepared statement that runs again and again with values bound to its parameters. This is
// all the sqlite output asks of the library, but for its table of pending rows
// (outputs/sqlite_rows_table.h), which takes the library's handles. Statement texts are the
// program's own (fixed words and the field table's keys); a value read from an input file is
// only ever bound, or read from the table of pending rows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace kavu {

class SqliteStatement {
 public:
  SqliteStatement() = default;
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;
  ~SqliteStatement() { Finalize(); }

  bool is_prepared() const { return statement_ != nullptr; }
  // The library's statement, for a binding that this class does not make.
  sqlite3_stmt* handle() const { return statement_; }

  // Parameters are numbered from 1. A bound text must stay unchanged until Run returns.
  void BindNull(int parameter);
  void BindInteger(int parameter, int64_t value);
  void BindText(int parameter, std::string_view text);
  // Runs the statement with the values bound and makes it ready to run again (the values
  // stay bound). Returns false when it failed.
  bool Run();
  void Finalize();

 private:
  friend class SqliteDatabase;
  sqlite3_stmt* statement_ = nullptr;
};

class SqliteDatabase {
 public:
  SqliteDatabase() = default;
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;
  ~SqliteDatabase() { Close(); }

  // Opens the database file at path for reading and writing, creating it when it does not
  // exist. Returns false when it can't; nothing is open then.
  bool Open(const std::string& path);
  // Closes the connection. REQUIRES: every statement prepared on it is finalized.
  void Close();
  bool is_open() const { return db_ != nullptr; }
  // The library's connection, for what this class does not do (a table of the connection).
  sqlite3* handle() const { return db_; }

  // Runs the statements of sql, one after the other. Returns false at the first that fails.
  bool Execute(const std::string& sql);
  // Prepares the one statement of sql into statement. Returns false when it can't.
  bool Prepare(const std::string& sql, SqliteStatement& statement);
  // True between a BEGIN and the COMMIT or ROLLBACK that ends it (or a failure that ended it).
  bool in_transaction() const;
  // True when the last statement failed because the file holds something other than a
  // database.
  bool found_no_database() const;

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace kavu
