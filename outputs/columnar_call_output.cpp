#include "outputs/columnar_call_output.h"

#include <algorithm>
#include <span>
#include <utility>

namespace kavu {

namespace {

// The value of a number field's text: its decimal digits, as SetNumber writes them.
int64_t NumberOf(std::string_view digits) {
  uint64_t value = 0;
  for (const char c : digits) value = value * 10 + static_cast<uint64_t>(c - '0');
  return static_cast<int64_t>(value);
}

// The bytes a call's telephone number takes, for the room made at a part's start.
constexpr size_t kTypicalNumber = 12;

// Room in a part's column for its calls (a number column's are the block's).
void Reserve(CallColumn& column, size_t calls) {
  switch (column.form) {
    case ColumnForm::kNumbers:
      return;
    case ColumnForm::kTexts:
      column.texts.bytes.reserve(calls * kTypicalNumber);
      column.texts.ends.reserve(calls);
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

// The index by which a date or time of the usual shape is numbered (see above); -1 for a
// text of another shape or of another field, which the dictionary numbers.
int32_t ShortcutOf(FieldSlot s, std::string_view text) {
  if (s == slot::kTime) return TimeShortcut(text);
  if (s == slot::kDate) return DateShortcut(text);
  return -1;
}

int32_t GroupCodeOf(TextDictionary& dictionary, std::vector<int32_t>& group_codes,
                    std::string_view text, int32_t index, const TextGroups& groups) {
  if (group_codes.empty()) group_codes.assign(static_cast<size_t>(groups.groups), -1);
  int32_t& first = group_codes[static_cast<size_t>(index / groups.group_size)];
  if (first < 0) {
    first = dictionary.size();
    std::string member(text.substr(0, groups.prefix + 2));
    for (int32_t i = 0; i < groups.group_size; ++i) {
      member[groups.prefix] = static_cast<char>('0' + i / 10);
      member[groups.prefix + 1] = static_cast<char>('0' + i % 10);
      dictionary.AddUnlisted(member);  // found by its group alone, never by its text
    }
  }
  return first + index % groups.group_size;
}

CallColumn ColumnOf(FieldSlot s) { return {s, FormOf(s), {}, {}, {}, {}, 0}; }

// The calls a block makes room for at its start: no more, so that a block of a small run
// takes little memory; it makes room for the calls of each file as it starts.
constexpr int64_t kFirstRoom = 1 << 16;

// The bytes of billing file a call takes about (a generated file has one call in 70 bytes).
constexpr int64_t kBytesPerCall = 64;

void AppendNumber(CallColumn& column, std::string_view text) {
  column.numbers.push_back(text.empty() ? 0 : NumberOf(text));
  column.empty.push_back(text.empty() ? 1 : 0);
}

}  // namespace

ColumnarCallOutput::ColumnarCallOutput(const SelectedFields& selected, int64_t block_calls,
                                       Receiver receive, int64_t part_calls)
    : block_calls_(std::max<int64_t>(1, block_calls)),
      part_calls_(std::max<int64_t>(1, part_calls)),
      receive_(std::move(receive)) {
  const std::span<const FieldSlot> slots = PrintedSlots(selected);
  column_slots_.assign(slots.begin(), slots.end());
  selected_columns_ = static_cast<int>(slots.size());
  auto column_of = [this](FieldSlot s) {
    for (size_t i = 0; i < column_slots_.size(); ++i)
      if (column_slots_[i] == s) return static_cast<int>(i);
    column_slots_.push_back(s);
    return static_cast<int>(column_slots_.size() - 1);
  };
  date_column_ = column_of(slot::kDate);
  time_column_ = column_of(slot::kTime);
}

bool ColumnarCallOutput::Open(const std::string&) {
  calls_written_ = 0;
  open_ = true;
  StartBlock();
  return true;
}

void ColumnarCallOutput::StartBlock() {
  block_calls_so_far_ = 0;
  block_files_ = 0;
  file_listed_ = false;
  block_columns_.clear();
  for (const FieldSlot s : column_slots_) block_columns_.push_back({ColumnOf(s), {}, {}});
  block_file_codes_ = {};
  block_room_ = 0;
  batch_codes_.clear();  // codes of the block before
  MakeRoom(std::min(block_calls_, kFirstRoom));
  StartPart();
}

void ColumnarCallOutput::MakeRoom(int64_t calls) {
  if (calls <= block_room_) return;
  block_room_ = calls;
  const auto room = static_cast<size_t>(calls);
  for (BlockColumn& column : block_columns_) {
    if (column.numbers.form != ColumnForm::kNumbers) continue;
    column.numbers.numbers.reserve(room);
    column.numbers.empty.reserve(room);
  }
  block_file_codes_.reserve(room);
}

// The part after the one handed over (or the block's first): the same columns, empty, and
// the texts and files that come from here on numbered after those before.
void ColumnarCallOutput::StartPart() {
  part_ = CallPart{};
  part_.selected = selected_columns_;
  part_.date_column = date_column_;
  part_.time_column = time_column_;
  const auto room =
      static_cast<size_t>(std::min(part_calls_, block_calls_ - block_calls_so_far_));
  for (size_t i = 0; i < column_slots_.size(); ++i) {
    CallColumn& column = part_.columns.emplace_back(ColumnOf(column_slots_[i]));
    column.first_code = block_columns_[i].dictionary.size();
    Reserve(column, room);
  }
  part_.first_file = block_files_;
}

void ColumnarCallOutput::StartFile(const std::string& path, int64_t size) {
  TakeBatchCalls();  // those of the file before
  file_ = path;
  file_listed_ = false;
  // Room for the calls a file of this size holds about, so that the numbers of a large file
  // are not copied again and again as they grow.
  MakeRoom(std::min(block_calls_, block_calls_so_far_ + std::max<int64_t>(size, 0) / kBytesPerCall));
}

int32_t ColumnarCallOutput::CodeOf(size_t column, std::string_view text, int32_t shortcut) {
  BlockColumn& texts = block_columns_[column];
  if (shortcut < 0) return texts.dictionary.CodeOf(text);
  const bool many_calls = block_calls_ >= kCallsForGroupCodes;
  const bool time = column_slots_[column] == slot::kTime;
  if (many_calls)
    return GroupCodeOf(texts.dictionary, texts.group_codes, text, shortcut,
                       time ? kTimeGroups : kDateGroups);
  return texts.dictionary.CodeOf(text, shortcut, time ? kTimeShortcuts : kDateShortcuts);
}

void ColumnarCallOutput::Append(size_t i, std::string_view text) {
  CallColumn& column = part_.columns[i];
  switch (column.form) {
    case ColumnForm::kNumbers:
      AppendNumber(block_columns_[i].numbers, text);
      return;
    case ColumnForm::kTexts:
      column.texts.Append(text);
      return;
    case ColumnForm::kCodes:
      column.codes.push_back(text.empty() ? -1 : CodeOf(i, text, ShortcutOf(column.slot, text)));
      return;
  }
}

ColumnarBatchCalls::ColumnarBatchCalls(const std::vector<FieldSlot>& slots)
    : dictionaries_(slots.size()) {
  for (const FieldSlot s : slots) columns_.push_back(ColumnOf(s));
}

namespace {

// Whether a code column's texts are numbered by a batch's own dictionary (all but the date
// and the time, which are numbered by their digits).
bool CodedInTheBatch(const CallColumn& column) {
  return column.form == ColumnForm::kCodes && column.slot != slot::kDate &&
         column.slot != slot::kTime;
}

}  // namespace

void ColumnarBatchCalls::Clear() {
  for (CallColumn& column : columns_) {
    column.numbers.clear();
    column.empty.clear();
    column.texts.bytes.clear();
    column.texts.ends.clear();
    column.codes.clear();
  }
  bool emptied = false;
  for (size_t i = 0; i < columns_.size(); ++i) {
    if (!CodedInTheBatch(columns_[i]) || dictionaries_[i].size() <= kKeptTexts) continue;
    dictionaries_[i].Clear();
    emptied = true;
  }
  if (emptied) ++generation_;
  calls_ = 0;
}

void ColumnarBatchCalls::Add(const CallFields& fields) {
  for (size_t i = 0; i < columns_.size(); ++i) {
    CallColumn& column = columns_[i];
    const std::string_view text = fields.PrintedText(column.slot);
    if (column.form == ColumnForm::kNumbers) {
      AppendNumber(column, text);
    } else if (CodedInTheBatch(column)) {
      column.codes.push_back(text.empty() ? -1 : dictionaries_[i].CodeOf(text));
    } else {
      column.texts.Append(text);
      if (column.form == ColumnForm::kCodes) column.codes.push_back(ShortcutOf(column.slot, text));
    }
  }
  ++calls_;
}

void ColumnarCallOutput::WriteCall(const CallFields& fields) {
  TakeBatchCalls();  // the calls before this one first
  for (size_t i = 0; i < part_.columns.size(); ++i)
    Append(i, fields.PrintedText(column_slots_[i]));
  ++calls_written_;
  EndCalls(1);
}

std::unique_ptr<BatchCalls> ColumnarCallOutput::MakeBatchCalls() const {
  return std::make_unique<ColumnarBatchCalls>(column_slots_);
}

void ColumnarCallOutput::WriteBatchCall(const BatchCalls& calls, size_t i, int64_t serial) {
  const auto* batch = static_cast<const ColumnarBatchCalls*>(&calls);
  if (batch != pending_.batch || i != pending_.first + pending_.count) {
    TakeBatchCalls();
    pending_ = {batch, i, 0, serial};
  }
  ++pending_.count;
  ++calls_written_;
}

void ColumnarCallOutput::EndBatchCalls() { TakeBatchCalls(); }

// Column by column, each a run of copies from the batch, in pieces that end where a part or
// the block is full.
void ColumnarCallOutput::TakeBatchCalls() {
  while (pending_.count > 0) {
    const auto calls = static_cast<size_t>(std::min<int64_t>(
        {static_cast<int64_t>(pending_.count), part_calls_ - part_.calls,
         block_calls_ - block_calls_so_far_}));
    for (size_t i = 0; i < part_.columns.size(); ++i)
      AppendBatchCalls(i, pending_.batch->columns()[i], pending_.first, calls);
    pending_.first += calls;
    pending_.count -= calls;
    pending_.serial += static_cast<int64_t>(calls);
    EndCalls(static_cast<int64_t>(calls));
  }
  pending_.batch = nullptr;
}

void ColumnarCallOutput::AppendBatchCalls(size_t i, const CallColumn& from, size_t first,
                                          size_t calls) {
  CallColumn& to = part_.columns[i];
  const auto at = [](size_t k) { return static_cast<ptrdiff_t>(k); };
  switch (to.form) {
    case ColumnForm::kNumbers: {
      CallColumn& numbers = block_columns_[i].numbers;
      if (to.slot == slot::kSerialNumber) {  // the one slot the workers left empty
        for (size_t k = 0; k < calls; ++k)
          numbers.numbers.push_back(pending_.serial + static_cast<int64_t>(k));
        numbers.empty.insert(numbers.empty.end(), calls, 0);
      } else {
        numbers.numbers.insert(numbers.numbers.end(), from.numbers.begin() + at(first),
                               from.numbers.begin() + at(first + calls));
        numbers.empty.insert(numbers.empty.end(), from.empty.begin() + at(first),
                             from.empty.begin() + at(first + calls));
      }
      return;
    }
    case ColumnForm::kTexts: {
      const size_t begin = first == 0 ? 0 : from.texts.ends[first - 1];
      const size_t end = from.texts.ends[first + calls - 1];
      const size_t shift = to.texts.bytes.size() - begin;
      to.texts.bytes.append(from.texts.bytes, begin, end - begin);
      for (size_t k = first; k < first + calls; ++k)
        to.texts.ends.push_back(from.texts.ends[k] + shift);
      return;
    }
    case ColumnForm::kCodes:
      if (CodedInTheBatch(from)) {
        AppendBatchCodes(i, from, first, calls);
        return;
      }
      for (size_t k = first; k < first + calls; ++k) {
        const std::string_view text = from.texts[k];
        to.codes.push_back(text.empty() ? -1 : CodeOf(i, text, from.codes[k]));
      }
      return;
  }
}

ColumnarCallOutput::BatchCodes& ColumnarCallOutput::BatchCodesOf(const ColumnarBatchCalls& batch) {
  auto known = std::find_if(batch_codes_.begin(), batch_codes_.end(),
                            [&batch](const BatchCodes& codes) { return codes.batch == &batch; });
  if (known == batch_codes_.end()) {
    batch_codes_.push_back({&batch, batch.generation(), {}});
    known = batch_codes_.end() - 1;
  }
  if (known->codes.empty() || known->generation != batch.generation()) {
    known->generation = batch.generation();
    known->codes.assign(part_.columns.size(), {});
  }
  return *known;
}

// Each distinct text of the batch's dictionary is looked up in the block's dictionary once.
void ColumnarCallOutput::AppendBatchCodes(size_t i, const CallColumn& from, size_t first,
                                          size_t calls) {
  const TextDictionary& dictionary = pending_.batch->dictionary(i);
  std::vector<int32_t>& codes = BatchCodesOf(*pending_.batch).codes[i];
  codes.resize(static_cast<size_t>(dictionary.size()), kNotMet);
  std::vector<int32_t>& to = part_.columns[i].codes;
  for (size_t k = first; k < first + calls; ++k) {
    const int32_t batch_code = from.codes[k];
    if (batch_code < 0) {
      to.push_back(-1);
      continue;
    }
    int32_t& code = codes[static_cast<size_t>(batch_code)];
    if (code == kNotMet) code = CodeOf(i, dictionary.Text(batch_code), -1);
    to.push_back(code);
  }
}

void ColumnarCallOutput::EndCalls(int64_t calls) {
  if (!file_listed_) {
    part_.files.push_back(file_);
    ++block_files_;
    file_listed_ = true;
  }
  block_file_codes_.insert(block_file_codes_.end(), static_cast<size_t>(calls), block_files_ - 1);
  part_.calls += calls;
  block_calls_so_far_ += calls;
  if (block_calls_so_far_ == block_calls_)
    HandOverPart(true);
  else if (part_.calls == part_calls_)
    HandOverPart(false);
}

// The part's columns take the texts that came new into the block's dictionaries with it; the
// block's last part its number columns and its calls' files.
void ColumnarCallOutput::HandOverPart(bool ends_block) {
  for (size_t i = 0; i < part_.columns.size(); ++i) {
    CallColumn& column = part_.columns[i];
    if (column.form == ColumnForm::kCodes) {
      const TextDictionary& dictionary = block_columns_[i].dictionary;
      for (int32_t code = column.first_code; code < dictionary.size(); ++code)
        column.texts.Append(dictionary.Text(code));
    } else if (column.form == ColumnForm::kNumbers && ends_block) {
      column.numbers = std::move(block_columns_[i].numbers.numbers);
      column.empty = std::move(block_columns_[i].numbers.empty);
    }
  }
  if (ends_block) part_.file_codes = std::move(block_file_codes_);
  part_.room = block_room_;
  part_.ends_block = ends_block;
  receive_(std::move(part_));
  if (ends_block)
    StartBlock();
  else
    StartPart();
}

void ColumnarCallOutput::HandOverCalls() {
  if (!open_) return;
  TakeBatchCalls();
  if (block_calls_so_far_ > 0) HandOverPart(true);
}

bool ColumnarCallOutput::Close() {
  HandOverCalls();
  open_ = false;
  part_ = CallPart{};
  block_columns_.clear();
  block_file_codes_ = {};
  return true;
}

}  // namespace kavu
