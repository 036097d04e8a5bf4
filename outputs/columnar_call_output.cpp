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

// The bytes of billing file a call takes about (a generated file has one call in 70 bytes).
constexpr int64_t kBytesPerCall = 64;

// The bytes a call's telephone number takes, for the room made at a block's start.
constexpr size_t kTypicalNumber = 12;

void Reserve(CallColumn& column, size_t calls) {
  switch (column.form) {
    case ColumnForm::kNumbers:
      column.numbers.reserve(calls);
      column.empty.reserve(calls);
      return;
    case ColumnForm::kTexts:
      column.bytes.reserve(calls * kTypicalNumber);
      column.ends.reserve(calls);
      return;
    case ColumnForm::kCodes:
      column.codes.reserve(calls);
      return;
  }
}

// The texts of every call's date and time are numbered from their digits, so that they are
// found without a hash: a time "HH:MM:SS" by its second of the day, a date "20YY-MM-DD" by
// its year, month and day. -1 for a text of another shape, which the dictionary finds.
constexpr int32_t kTimeShortcuts = 24 * 60 * 60;
constexpr int32_t kDateShortcuts = 100 * 13 * 32;

int32_t TwoDigits(std::string_view text, size_t at) {
  const int high = text[at] - '0', low = text[at + 1] - '0';
  if (high < 0 || high > 9 || low < 0 || low > 9) return -1;
  return high * 10 + low;
}

int32_t TimeShortcut(std::string_view time) {
  if (time.size() != 8 || time[2] != ':' || time[5] != ':') return -1;
  const int32_t hour = TwoDigits(time, 0), minute = TwoDigits(time, 3);
  const int32_t second = TwoDigits(time, 6);
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return -1;
  return (hour * 60 + minute) * 60 + second;
}

int32_t DateShortcut(std::string_view date) {
  if (date.size() != 10 || date[0] != '2' || date[1] != '0' || date[4] != '-' || date[7] != '-')
    return -1;
  const int32_t year = TwoDigits(date, 2), month = TwoDigits(date, 5), day = TwoDigits(date, 8);
  if (year < 0 || month < 0 || month > 12 || day < 0 || day > 31) return -1;
  return (year * 13 + month) * 32 + day;
}

// The code of a well-formed date or time in a block of many calls. A table by day or by
// second (as the dictionary's shortcuts) would be too large to stay in the cache, and the
// moments of the calls come in no order: a miss a call. The table by month or by minute is
// small; the first date of a month (time of a minute) adds the texts of all its days
// (seconds) at once: a block of eight times as many calls as a day has seconds meets nearly
// all of them anyway (of calls spread over the day), so that the texts it adds cost nothing
// to speak of; a smaller block keeps the shortcuts. A text's last two digits are its day
// (second) in the group: index = group * group_size + those digits.
constexpr int64_t kCallsForGroupCodes = 8 * int64_t{kTimeShortcuts};

struct TextGroups {
  int32_t group_size;  // texts a group
  int32_t groups;
  size_t prefix;  // the bytes before the last two digits, the same for a group
};
constexpr TextGroups kTimeGroups{60, 24 * 60, 6};              // "HH:MM:" SS
constexpr TextGroups kDateGroups{32, kDateShortcuts / 32, 8};  // "20YY-MM-" DD

int32_t GroupCodeOf(CallColumn& column, std::string_view text, int32_t index,
                    const TextGroups& groups) {
  if (column.group_codes.empty()) column.group_codes.assign(static_cast<size_t>(groups.groups), -1);
  int32_t& first = column.group_codes[static_cast<size_t>(index / groups.group_size)];
  if (first < 0) {
    first = column.texts.size();
    std::string member(text.substr(0, groups.prefix + 2));
    for (int32_t i = 0; i < groups.group_size; ++i) {
      member[groups.prefix] = static_cast<char>('0' + i / 10);
      member[groups.prefix + 1] = static_cast<char>('0' + i % 10);
      column.texts.CodeOf(member);  // new: a text of this shape only comes here
    }
  }
  return first + index % groups.group_size;
}

int32_t CodeOf(CallColumn& column, std::string_view text, bool many_calls) {
  if (column.slot == slot::kTime) {
    if (const int32_t index = TimeShortcut(text); index >= 0)
      return many_calls ? GroupCodeOf(column, text, index, kTimeGroups)
                        : column.texts.CodeOf(text, index, kTimeShortcuts);
  } else if (column.slot == slot::kDate) {
    if (const int32_t index = DateShortcut(text); index >= 0)
      return many_calls ? GroupCodeOf(column, text, index, kDateGroups)
                        : column.texts.CodeOf(text, index, kDateShortcuts);
  }
  return column.texts.CodeOf(text);
}

void Append(CallColumn& column, std::string_view text, bool many_calls) {
  switch (column.form) {
    case ColumnForm::kNumbers:
      column.numbers.push_back(text.empty() ? 0 : NumberOf(text));
      column.empty.push_back(text.empty() ? 1 : 0);
      return;
    case ColumnForm::kTexts:
      column.bytes.append(text);
      column.ends.push_back(column.bytes.size());
      return;
    case ColumnForm::kCodes:
      column.codes.push_back(text.empty() ? -1 : CodeOf(column, text, many_calls));
      return;
  }
}

CallColumn ColumnOf(FieldSlot s) { return {s, FormOf(s), {}, {}, {}, {}, {}, {}, {}}; }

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
  for (const FieldSlot s : slots) block_.columns.push_back(ColumnOf(s));
  auto column_of = [this](FieldSlot s) {
    for (size_t i = 0; i < block_.columns.size(); ++i)
      if (block_.columns[i].slot == s) return static_cast<int>(i);
    block_.columns.push_back(ColumnOf(s));
    return static_cast<int>(block_.columns.size() - 1);
  };
  block_.date_column = column_of(slot::kDate);
  block_.time_column = column_of(slot::kTime);
  const auto room = static_cast<size_t>(std::min(block_calls_, kFirstRoom));
  for (CallColumn& column : block_.columns) Reserve(column, room);
  block_.file_codes.reserve(room);
  file_listed_ = false;
}

void ColumnarCallOutput::StartFile(const std::string& path, int64_t size) {
  file_ = path;
  file_listed_ = false;
  // Room for the calls a file of this size holds about, so that a block of a large file is
  // not copied again and again as it grows.
  const auto room = static_cast<size_t>(
      std::min(block_calls_, block_.calls + std::max<int64_t>(size, 0) / kBytesPerCall));
  for (CallColumn& column : block_.columns) Reserve(column, room);
  block_.file_codes.reserve(room);
}

void ColumnarCallOutput::WriteCall(const CallFields& fields) {
  if (!file_listed_) {
    block_.files.push_back(file_);
    file_listed_ = true;
  }
  const bool many_calls = block_calls_ >= kCallsForGroupCodes;
  for (CallColumn& column : block_.columns)
    Append(column, fields.PrintedText(column.slot), many_calls);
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
