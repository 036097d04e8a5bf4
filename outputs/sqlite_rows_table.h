// The pending rows as a table of the connection: a virtual table that reads a block of
// SqlitePendingRows, so that one statement, INSERT INTO calls SELECT ... FROM it, inserts a
// whole block with no parameter bound per value. The block is named by a pointer bound to the
// table's one argument; the table lives in the connection only and never in the file.
#pragma once

#include <cstddef>
#include <string>

#include "outputs/sqlite_database.h"
#include "outputs/sqlite_pending_rows.h"

namespace kavu {

// The table's name; its columns are c0, c1, ... of a block's columns, in order.
inline constexpr char kPendingRowsTable[] = "pending_rows";

// Adds the table to db for blocks of *columns columns. REQUIRES: *columns outlives the
// connection.
bool AddPendingRowsTable(SqliteDatabase& db, const size_t* columns);

// Binds block to parameter of statement, the table's argument in its FROM clause
// (pending_rows(?N)). REQUIRES: block stays unchanged until the statement has run.
void BindPendingRows(SqliteStatement& statement, int parameter, const SqlitePendingRows& block);

}  // namespace kavu
