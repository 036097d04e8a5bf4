/*
 * Texts go one after another into a buffer sized once by the constructor, so the views kept in
 * values_ stay valid while later texts are added.
 */
#include "outputs/sqlite_pending_rows.h"

#include <algorithm>
#include <cstring>

namespace kavu {

// The buffer holds at least row_text_bytes, or even an empty block would be full().
SqlitePendingRows::SqlitePendingRows(size_t rows, size_t columns, size_t row_text_bytes,
                                     size_t text_bytes)
    : capacity_(rows),
      columns_(columns),
      row_text_bytes_(row_text_bytes),
      values_(rows * columns),
      text_(std::max(text_bytes, row_text_bytes)),
      text_end_(text_.data()) {}

void SqlitePendingRows::AddText(std::string_view text) {
  char* const start = text_end_;
  if (!text.empty()) std::memcpy(start, text.data(), text.size());
  AddMadeText(start + text.size());
}

void SqlitePendingRows::AddMadeText(char* end) {
  Add({Kind::kText, 0, {text_end_, static_cast<size_t>(end - text_end_)}});
  text_end_ = end;
}

}  // namespace kavu
