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
  std::vector<std::vector<std::string>> texts;  // by column: the block's texts by code
  std::vector<std::string> block_files;

  void Add(CallPart part) {  // taken over, as a receiver does
    if (sizes.empty() || ended) {
      sizes.push_back(0);
      texts.assign(part.columns.size(), {});
      block_files.clear();
    }
    EXPECT_EQ(part.first_file, static_cast<int32_t>(block_files.size()));
    block_files.insert(block_files.end(), part.files.begin(), part.files.end());
    for (size_t c = 0; c < part.columns.size(); ++c) {
      const CallColumn& column = part.columns[c];
      if (column.form != ColumnForm::kCodes) continue;
      EXPECT_EQ(column.first_code, static_cast<int32_t>(texts[c].size()));
      for (size_t t = 0; t < column.texts.size(); ++t) texts[c].emplace_back(column.texts[t]);
    }
    for (size_t i = 0; i < static_cast<size_t>(part.calls); ++i) {
      std::vector<std::string>& call = calls.emplace_back();
      for (size_t c = 0; c < part.columns.size(); ++c) call.push_back(TextOf(part, c, i));
      files.push_back(block_files[static_cast<size_t>(part.file_codes[i])]);
    }
    sizes.back() += part.calls;
    ended = part.ends_block;
  }
  // Call i of the part's column c as a text line prints it.
  std::string TextOf(const CallPart& part, size_t c, size_t i) const {
    const CallColumn& column = part.columns[c];
    switch (column.form) {
      case ColumnForm::kNumbers:
        return column.empty[i] ? "" : std::to_string(column.numbers[i]);
      case ColumnForm::kTexts:
        return std::string(column.texts[i]);
      case ColumnForm::kCodes:
        return column.codes[i] < 0 ? "" : texts[c][static_cast<size_t>(column.codes[i])];
    }
    return {};
  }
  bool ended = false;
};

}  // namespace kavu
