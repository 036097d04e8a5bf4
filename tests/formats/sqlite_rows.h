// Reads a database that the sqlite output wrote, straight through the SQLite library: the
// rows of a query with each value as text, NULL as "NULL". A database that cannot be opened
// or a query that fails gives no rows and a failed test.
#pragma once

#include <string>
#include <vector>

namespace kavu::fixture {

using SqliteRow = std::vector<std::string>;

std::vector<SqliteRow> SqliteRows(const std::string& database, const std::string& query);

// Runs the statements of sql on the database (creating it), for a file a run then meets.
void SqliteExecute(const std::string& database, const std::string& sql);

}  // namespace kavu::fixture
