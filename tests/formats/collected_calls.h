// CollectedCalls: what a ColumnarCallOutput hands over, put together again part by part:
// each call's texts as a text line prints them, its input file, and the calls of each block.
// For the tests of the columnar output and of the run that fills it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "outputs/columnar_call_output.h"

namespace kavu {

struct CollectedCalls {
  std::vector<std::vector<std::string>> calls;  // by call, by column
  std::vector<std::string> files;               // by call
  std::vector<int64_t> sizes;                   // calls by block
  bool ended = false;                           // the last part ended its block

  void Add(CallPart part) {  // taken over, as a receiver does
    if (sizes.empty() || ended) {
      sizes.push_back(0);
      texts_.assign(part.columns.size(), {});
      block_files_.clear();
      block_start_ = calls.size();
    }
    EXPECT_EQ(part.first_file, static_cast<int32_t>(block_files_.size()));
    block_files_.insert(block_files_.end(), part.files.begin(), part.files.end());
    for (size_t c = 0; c < part.columns.size(); ++c) {
      const CallColumn& column = part.columns[c];
      if (column.form != ColumnForm::kCodes) continue;
      EXPECT_EQ(column.first_code, static_cast<int32_t>(texts_[c].size()));
      for (size_t t = 0; t < column.texts.size(); ++t) texts_[c].emplace_back(column.texts[t]);
    }
    for (size_t i = 0; i < static_cast<size_t>(part.calls); ++i) {
      std::vector<std::string>& call = calls.emplace_back();
      for (size_t c = 0; c < part.columns.size(); ++c) call.push_back(TextOf(part, c, i));
    }
    sizes.back() += part.calls;
    ended = part.ends_block;
    if (ended) EndBlock(part);
  }

 private:
  // Call i of the part's column c as a text line prints it; the numbers come at the block's
  // end.
  std::string TextOf(const CallPart& part, size_t c, size_t i) const {
    const CallColumn& column = part.columns[c];
    switch (column.form) {
      case ColumnForm::kNumbers:
        return {};
      case ColumnForm::kTexts:
        return std::string(column.texts[i]);
      case ColumnForm::kCodes:
        return column.codes[i] < 0 ? "" : texts_[c][static_cast<size_t>(column.codes[i])];
    }
    return {};
  }
  // The block's numbers and files, which its last part brings for all its calls.
  void EndBlock(const CallPart& last) {
    const size_t block_calls = calls.size() - block_start_;
    ASSERT_EQ(last.file_codes.size(), block_calls);
    for (size_t i = 0; i < block_calls; ++i)
      files.push_back(block_files_[static_cast<size_t>(last.file_codes[i])]);
    for (size_t c = 0; c < last.columns.size(); ++c) {
      const CallColumn& column = last.columns[c];
      if (column.form != ColumnForm::kNumbers) continue;
      ASSERT_EQ(column.numbers.size(), block_calls);
      for (size_t i = 0; i < block_calls; ++i)
        calls[block_start_ + i][c] = column.empty[i] ? "" : std::to_string(column.numbers[i]);
    }
  }

  std::vector<std::vector<std::string>> texts_;  // by column: the block's texts by code
  std::vector<std::string> block_files_;
  size_t block_start_ = 0;  // the block's first call
};

}  // namespace kavu
