// SqlitePendingRows: a block of rows of calls that wait to be inserted together by one
// statement, which costs SQLite far less than a statement per row (the block is read as a
// table of the connection: outputs/sqlite_rows_table.h). A row holds the values of its
// columns as they will be inserted: NULL, an integer, or a text copied into room of the
// block's own (a call's slots change with the next record, the inserted text must not). The
// texts of the rows follow one another; the block is full when it holds its number of rows or
// when its room could not take one more row of the longest texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>


namespace kavu {

class SqlitePendingRows {
 public:
  enum class Kind : uint8_t { kNull, kInteger, kText };
  struct Value {
    Kind kind;
    int64_t integer;
    std::string_view text;
  };

  // Room for rows of columns columns whose texts take text_bytes, where those of one row take
  // at most row_text_bytes.
  SqlitePendingRows(size_t rows, size_t columns, size_t row_text_bytes, size_t text_bytes);

  size_t size() const { return rows_; }
  size_t columns() const { return columns_; }
  bool full() const {
    return rows_ == capacity_ ||
           static_cast<size_t>(text_.data() + text_.size() - text_end_) < row_text_bytes_;
  }
  void Clear() {
    rows_ = 0;
    text_end_ = text_.data();
  }

  // Starts the next row. REQUIRES: !full().
  void StartRow() {
    ++rows_;
    column_ = 0;
  }
  // Append the next column of the row started last.
  void AddNull() { Add({Kind::kNull, 0, {}}); }
  void AddInteger(int64_t value) { Add({Kind::kInteger, value, {}}); }
  // Copies text; REQUIRES: the row's texts stay within row_text_bytes.
  void AddText(std::string_view text);
  // Room in the current row's text space for a text made in place, up to the bytes left.
  char* TextRoom() { return text_end_; }
  // Adds the text just made at TextRoom(), ending at end.
  void AddMadeText(char* end);

  // REQUIRES: row < size(), column < columns().
  const Value& value(size_t row, size_t column) const { return values_[row * columns_ + column]; }

 private:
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
