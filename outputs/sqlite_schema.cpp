#include "outputs/sqlite_schema.h"

#include <span>
#include <string_view>

#include "outputs/field_columns.h"

namespace kavu {

namespace {

// A key in double quotes, as SQL quotes a name (a key is lower-case letters and "_" only).
std::string QuotedName(std::string_view key) {
  std::string name = "\"";
  name += key;
  return name += '"';
}

std::string CallsColumns(const SelectedFields& selected) {
  std::string columns;
  for (const FieldSlot s : PrintedSlots(selected)) {
    columns += QuotedName(kFieldColumns[s].key);
    columns += kFieldColumns[s].kind == ColumnKind::kNumber ? " INTEGER, " : " TEXT, ";
  }
  return columns + "source_file TEXT";
}

// "date", "time" or both, those of them that are selected, for the index.
std::string DateTimeColumns(const SelectedFields& selected) {
  std::string columns;
  for (const FieldSlot s : PrintedSlots(selected)) {
    if (s != slot::kDate && s != slot::kTime) continue;
    if (!columns.empty()) columns += ", ";
    columns += QuotedName(kFieldColumns[s].key);
  }
  return columns;
}

}  // namespace

std::string ReplaceTablesSql(const SelectedFields& selected) {
  return "DROP TABLE IF EXISTS calls;\n"
         "DROP TABLE IF EXISTS files;\n"
         "CREATE TABLE calls (" +
         CallsColumns(selected) +
         ");\n"
         "CREATE TABLE files (path TEXT, size INTEGER, records_written INTEGER, "
         "first_call_time TEXT, last_call_time TEXT);\n";
}

std::string IndexCallsSql(const SelectedFields& selected) {
  const std::string indexed = DateTimeColumns(selected);
  if (indexed.empty()) return {};
  // The sort that builds the index takes most of a large run's time; helper threads of the
  // library's own share it.
  return "PRAGMA threads = 4;\nCREATE INDEX calls_date_time ON calls (" + indexed + ")";
}

std::string InsertCallsSql(const SelectedFields& selected, std::string_view table) {
  const size_t columns = PrintedSlots(selected).size();
  std::string sql = "INSERT INTO calls SELECT ";
  for (size_t c = 0; c < columns; ++c) sql += "c" + std::to_string(c) + ", ";
  sql += "?1 FROM ";
  sql += table;
  return sql += "(?2)";
}

std::string InsertFileSql() { return "INSERT INTO files VALUES (?, ?, ?, ?, ?)"; }

}  // namespace kavu
