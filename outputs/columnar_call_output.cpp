#include "outputs/columnar_call_output.h"

#include <algorithm>
#include <span>
#include <utility>

namespace kavu {

namespace {

// The calls a block makes room for at its start: no more, so that a block of a small run
// takes little memory; the vectors grow from there.
constexpr int64_t kFirstRoom = 1 << 16;

// The value of a number field's text: its decimal digits, as SetNumber writes them.
int64_t NumberOf(std::string_view digits) {
  uint64_t value = 0;
  for (const char c : digits) value = value * 10 + static_cast<uint64_t>(c - '0');
  return static_cast<int64_t>(value);
}

void Reserve(CallColumn& column, size_t calls) {
  if (column.kind == ColumnKind::kNumber) {
    column.numbers.reserve(calls);
    column.empty.reserve(calls);
  } else {
    column.codes.reserve(calls);
  }
}

void Append(CallColumn& column, std::string_view text) {
  if (column.kind == ColumnKind::kNumber) {
    column.numbers.push_back(text.empty() ? 0 : NumberOf(text));
    column.empty.push_back(text.empty() ? 1 : 0);
  } else {
    column.codes.push_back(text.empty() ? -1 : column.texts.CodeOf(text));
  }
}

}  // namespace

ColumnarCallOutput::ColumnarCallOutput(const SelectedFields& selected, int64_t block_calls,
                                       Receiver receive)
    : selected_(selected),
      block_calls_(std::max<int64_t>(1, block_calls)),
      receive_(std::move(receive)) {}

bool ColumnarCallOutput::Open(const std::string&) {
  calls_written_ = 0;
  open_ = true;
  StartBlock();
  return true;
}

void ColumnarCallOutput::StartBlock() {
  block_ = CallBlock{};
  const std::span<const FieldSlot> slots = PrintedSlots(selected_);
  block_.selected = static_cast<int>(slots.size());
  for (const FieldSlot s : slots)
    block_.columns.push_back({s, kFieldColumns[s].kind, {}, {}, {}, {}});
  auto column_of = [this](FieldSlot s) {
    for (size_t i = 0; i < block_.columns.size(); ++i)
      if (block_.columns[i].slot == s) return static_cast<int>(i);
    block_.columns.push_back({s, kFieldColumns[s].kind, {}, {}, {}, {}});
    return static_cast<int>(block_.columns.size() - 1);
  };
  block_.date_column = column_of(slot::kDate);
  block_.time_column = column_of(slot::kTime);
  const auto room = static_cast<size_t>(std::min(block_calls_, kFirstRoom));
  for (CallColumn& column : block_.columns) Reserve(column, room);
  block_.file_codes.reserve(room);
  file_listed_ = false;
}

void ColumnarCallOutput::StartFile(const std::string& path, int64_t) {
  file_ = path;
  file_listed_ = false;
}

void ColumnarCallOutput::WriteCall(const CallFields& fields) {
  if (!file_listed_) {
    block_.files.push_back(file_);
    file_listed_ = true;
  }
  for (CallColumn& column : block_.columns) Append(column, fields.PrintedText(column.slot));
  block_.file_codes.push_back(static_cast<int32_t>(block_.files.size() - 1));
  ++calls_written_;
  if (++block_.calls == block_calls_) HandOverCalls();
}

void ColumnarCallOutput::HandOverCalls() {
  if (!open_ || block_.calls == 0) return;
  receive_(std::move(block_));
  StartBlock();
}

bool ColumnarCallOutput::Close() {
  HandOverCalls();
  open_ = false;
  block_ = CallBlock{};
  return true;
}

}  // namespace kavu
