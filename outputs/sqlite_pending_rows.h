// SqlitePendingRows: the rows of calls that wait to be inserted together by one statement of
// many rows, which costs SQLite far less than a statement per row. A row holds the values of
// its columns as they will be bound: NULL, an integer, or a text copied into room of the
// rows' own (a call's slots change with the next record, the bound text must not).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "outputs/sqlite_database.h"

namespace kavu {

class SqlitePendingRows {
 public:
  // Room for rows of columns columns whose texts together take at most row_text_bytes.
  SqlitePendingRows(size_t rows, size_t columns, size_t row_text_bytes);

  size_t size() const { return rows_; }
  bool full() const { return rows_ == capacity_; }
  void Clear() { rows_ = 0; }

  // Starts the next row. REQUIRES: !full().
  void StartRow();
  // Append the next column of the row started last.
  void AddNull() { Add({Kind::kNull, 0, {}}); }
  void AddInteger(int64_t value) { Add({Kind::kInteger, value, {}}); }
  // Copies text; REQUIRES: the row's texts stay within row_text_bytes.
  void AddText(std::string_view text);
  // Room in the current row's text space for a text made in place, up to the bytes left.
  char* TextRoom() { return text_end_; }
  // Adds the text just made at TextRoom(), ending at end.
  void AddMadeText(char* end);

  // Binds the columns of row `row` to statement's parameters from first on.
  void BindRow(size_t row, SqliteStatement& statement, int first) const;

 private:
  enum class Kind : uint8_t { kNull, kInteger, kText };
  struct Value {
    Kind kind;
    int64_t integer;
    std::string_view text;
  };
  void Add(const Value& value) { values_[rows_ * columns_ - columns_ + column_++] = value; }

  const size_t capacity_;
  const size_t columns_;
  const size_t row_text_bytes_;
  size_t rows_ = 0;
  size_t column_ = 0;
  std::vector<Value> values_;
  std::vector<char> text_;
  char* text_end_ = nullptr;
};

}  // namespace kavu
