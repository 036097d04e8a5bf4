/*
 * Lets an SQL statement read a block of pending rows as a table, through SQLite's virtual table
 * interface. BindPendingRows binds the block's address to a parameter, and the statement equates
 * the hidden last column with it. BestIndex has that value passed to Filter, which points the
 * cursor at the block; Next, Eof and Column then walk its rows in place, so the block must not
 * change while the statement runs.
 */
#include "outputs/sqlite_rows_table.h"

#include <sqlite3.h>

#include <new>

namespace kavu {

namespace {

// The type a block's pointer is bound with; a pointer of any other type reads as no block.
constexpr char kBlockPointerType[] = "kavu_pending_rows";

struct RowsTable {
  sqlite3_vtab base;  // first: the library sees a RowsTable as its sqlite3_vtab
  size_t columns;
};

struct RowsCursor {
  sqlite3_vtab_cursor base;  // first, likewise
  const SqlitePendingRows* block;
  size_t row;
};

// Declares c0, c1 and so on, then the hidden block column, whose index therefore equals the number
// of value columns: with 3 of them, c0 to c2 have indexes 0 to 2 and block has 3.
int Connect(sqlite3* db, void* aux, int /*argc*/, const char* const* /*argv*/,
            sqlite3_vtab** table, char** /*error*/) {
  const size_t columns = *static_cast<const size_t*>(aux);
  std::string schema = "CREATE TABLE x(";
  for (size_t c = 0; c < columns; ++c) schema += "c" + std::to_string(c) + ", ";
  schema += "block HIDDEN)";
  if (const int result = sqlite3_declare_vtab(db, schema.c_str()); result != SQLITE_OK)
    return result;
  auto* const rows = new (std::nothrow) RowsTable{};
  if (rows == nullptr) return SQLITE_NOMEM;
  rows->columns = columns;
  *table = &rows->base;
  return SQLITE_OK;
}

int Disconnect(sqlite3_vtab* table) {
  delete reinterpret_cast<RowsTable*>(table);
  return SQLITE_OK;
}

// The table is read only with its block given: a plan without it is refused.
int BestIndex(sqlite3_vtab* table, sqlite3_index_info* info) {
  const auto block_column = static_cast<int>(reinterpret_cast<RowsTable*>(table)->columns);
  for (int i = 0; i < info->nConstraint; ++i) {
    const auto& constraint = info->aConstraint[i];
    if (constraint.iColumn != block_column || constraint.op != SQLITE_INDEX_CONSTRAINT_EQ)
      continue;
    // The block's value is not available in this plan, for instance because of the join order;
    // SQLITE_CONSTRAINT makes the planner look for another.
    if (!constraint.usable) return SQLITE_CONSTRAINT;
    // Numbered from 1: the block's value reaches Filter as argv[0].
    info->aConstraintUsage[i].argvIndex = 1;
    // Spares the library its own check of the equality, which no row would pass, as Column leaves
    // block NULL.
    info->aConstraintUsage[i].omit = 1;
    info->estimatedCost = 1;
    return SQLITE_OK;
  }
  return SQLITE_CONSTRAINT;
}

int Open(sqlite3_vtab* /*table*/, sqlite3_vtab_cursor** cursor) {
  auto* const rows = new (std::nothrow) RowsCursor{};
  if (rows == nullptr) return SQLITE_NOMEM;
  *cursor = &rows->base;
  return SQLITE_OK;
}

int Close(sqlite3_vtab_cursor* cursor) {
  delete reinterpret_cast<RowsCursor*>(cursor);
  return SQLITE_OK;
}

int Filter(sqlite3_vtab_cursor* cursor, int /*plan*/, const char* /*plan_text*/, int argc,
           sqlite3_value** argv) {
  auto* const rows = reinterpret_cast<RowsCursor*>(cursor);
  // The library gives null for a value not bound as a pointer of this type; Eof then ends the scan
  // before any row is read.
  rows->block = argc == 1 ? static_cast<const SqlitePendingRows*>(
                                sqlite3_value_pointer(argv[0], kBlockPointerType))
                          : nullptr;
  rows->row = 0;
  return SQLITE_OK;
}

int Next(sqlite3_vtab_cursor* cursor) {
  ++reinterpret_cast<RowsCursor*>(cursor)->row;
  return SQLITE_OK;
}

// Asked after Filter and after each Next, before any column is read, so Column can use block and
// row unchecked.
int Eof(sqlite3_vtab_cursor* cursor) {
  const auto* const rows = reinterpret_cast<RowsCursor*>(cursor);
  return rows->block == nullptr || rows->row >= rows->block->size();
}

int Column(sqlite3_vtab_cursor* cursor, sqlite3_context* context, int column) {
  const auto* const rows = reinterpret_cast<RowsCursor*>(cursor);
  if (static_cast<size_t>(column) >= rows->block->columns()) return SQLITE_OK;  // block: NULL
  const SqlitePendingRows::Value& value =
      rows->block->value(rows->row, static_cast<size_t>(column));
  switch (value.kind) {
    case SqlitePendingRows::Kind::kNull:
      sqlite3_result_null(context);
      break;
    case SqlitePendingRows::Kind::kInteger:
      sqlite3_result_int64(context, value.integer);
      break;
    case SqlitePendingRows::Kind::kText:
      // SQLITE_STATIC hands over the text without a copy, so the block may be cleared only once
      // the statement has run.
      sqlite3_result_text64(context, value.text.data(), value.text.size(), SQLITE_STATIC,
                            SQLITE_UTF8);
      break;
  }
  return SQLITE_OK;
}

int Rowid(sqlite3_vtab_cursor* cursor, sqlite3_int64* rowid) {
  *rowid = static_cast<sqlite3_int64>(reinterpret_cast<RowsCursor*>(cursor)->row);
  return SQLITE_OK;
}

// Eponymous only (no xCreate): the table is there in every connection that adds it, under
// its name, and is never created in a schema.
sqlite3_module MakeModule() {
  sqlite3_module module{};
  module.xConnect = Connect;
  module.xBestIndex = BestIndex;
  module.xDisconnect = Disconnect;
  module.xDestroy = Disconnect;
  module.xOpen = Open;
  module.xClose = Close;
  module.xFilter = Filter;
  module.xNext = Next;
  module.xEof = Eof;
  module.xColumn = Column;
  module.xRowid = Rowid;
  return module;
}

const sqlite3_module kModule = MakeModule();

}  // namespace

// The module keeps the pointer, and Connect reads the number through it later, so columns must
// stay valid as long as the connection can connect the table.
bool AddPendingRowsTable(SqliteDatabase& db, const size_t* columns) {
  return sqlite3_create_module_v2(db.handle(), kPendingRowsTable, &kModule,
                                  const_cast<size_t*>(columns), nullptr) == SQLITE_OK;
}

// No destructor is passed: the block stays the caller's and must outlive each run that uses this
// binding.
void BindPendingRows(SqliteStatement& statement, int parameter, const SqlitePendingRows& block) {
  sqlite3_bind_pointer(statement.handle(), parameter,
                       const_cast<SqlitePendingRows*>(&block), kBlockPointerType, nullptr);
}

}  // namespace kavu
