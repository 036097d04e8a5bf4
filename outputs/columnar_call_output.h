// ColumnarCallOutput: a CallOutput that keeps the calls in memory, column by column, for a
// front end that hands them on as arrays (the Python module's data frames). Each selected
// field is a column, in slot order:
//   a number field      64-bit values, with a mark for each call where it is empty;
//   a telephone number, each call's text, one after another (such texts seldom repeat, so a
//   a trunk, the 3rd    dictionary would only cost a look-up per call);
//   party digits
//   any other field     codes into a dictionary of its distinct texts (-1 where it is empty),
//                       so that a text that repeats from call to call is kept once.
// Beside them, for every call: the input file it came from, and its date and time as codes
// (also when those fields are not selected), from which the front end makes its moment.
//
// The calls are kept in blocks of at most a chosen number (the front end's frames); memory
// stays flat however long the run. A block is handed to the receiver in parts of at most a
// smaller number of calls, as each fills, so that the front end works on one part while the
// run fills the next. A block's codes, and its input files, are numbered across its parts:
// a part brings the texts (and files) that are new in it, the codes (indexes) it uses of the
// texts before it stand as they were. The numbers, which need no work of the front end, come
// whole with the block's last part, in the vectors they were kept in.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "outputs/batch_calls.h"
#include "outputs/call_output.h"
#include "outputs/field_columns.h"
#include "outputs/text_dictionary.h"

namespace kavu {

// How a column keeps its field, as the comment at the top says.
enum class ColumnForm { kNumbers, kTexts, kCodes };

// The form of slot s's column.
constexpr ColumnForm FormOf(FieldSlot s) {
  if (kFieldColumns[s].kind == ColumnKind::kNumber) return ColumnForm::kNumbers;
  if (s == slot::kCallingId || s == slot::kCalledId || s == slot::kOgTrunk || s == slot::kIcTrunk ||
      s == slot::kThirdPartyDigit)
    return ColumnForm::kTexts;
  return ColumnForm::kCodes;
}

// Texts one after another.
struct TextRun {
  std::string bytes;
  std::vector<size_t> ends;  // where each text ends in bytes

  size_t size() const { return ends.size(); }
  // REQUIRES: i < size().
  std::string_view operator[](size_t i) const {
    const size_t begin = i == 0 ? 0 : ends[i - 1];
    return {bytes.data() + begin, ends[i] - begin};
  }
  void Append(std::string_view text) {
    bytes.append(text);
    ends.push_back(bytes.size());
  }
};

struct CallColumn {
  FieldSlot slot;
  ColumnForm form;
  // kNumbers: the value of each call (0 where empty), and 1 where the call has none. Of a
  // part, the block's last part alone holds them: those of all its calls.
  std::vector<int64_t> numbers;
  std::vector<uint8_t> empty;
  // kTexts: every call's text (empty: none). kCodes: the block's texts that are new in this
  // part, whose codes are first_code, first_code + 1, ...
  TextRun texts;
  std::vector<int32_t> codes;  // kCodes: the code of each call's text, or -1
  int32_t first_code = 0;
};

// The calls of a batch as workers keep them for the columnar output: per column, a number
// field's values as the output keeps them; a column of texts, its texts; a date or a time,
// its texts and in its codes the index that numbers one of the usual shape, or -1; any other
// code column, in its codes, codes of a dictionary of the batch's own (-1 where empty). The
// run numbers the texts in the block's dictionaries: a worker's batch knows no block.
//
// The dictionaries outlive a batch: the batch filled again in the same place keeps the codes
// of the texts it had, so that the run, which has looked those up in the block once, need not
// look them up again batch after batch (a column of a few hundred distinct texts meets most of
// them in every batch). A dictionary that grows past kKeptTexts is emptied, so that memory
// stays bounded; its generation then changes, and with it every code it gave before.
class ColumnarBatchCalls : public BatchCalls {
 public:
  static constexpr int32_t kKeptTexts = int32_t{1} << 14;

  explicit ColumnarBatchCalls(const std::vector<FieldSlot>& slots);
  void Clear() override;
  void Add(const CallFields& fields) override;
  size_t size() const override { return calls_; }

  const std::vector<CallColumn>& columns() const { return columns_; }
  // The batch's dictionary of column i. REQUIRES: a code column other than the date or time.
  const TextDictionary& dictionary(size_t i) const { return dictionaries_[i]; }
  // Changes whenever a dictionary is emptied: codes of one generation keep their texts.
  uint64_t generation() const { return generation_; }

 private:
  std::vector<CallColumn> columns_;
  std::vector<TextDictionary> dictionaries_;  // by column
  size_t calls_ = 0;
  uint64_t generation_ = 0;
};

// Calls handed over together: a part of a block.
struct CallPart {
  // The selected fields' columns in slot order, then the date and the time where they are not
  // selected: the first `selected` columns are the fields, the rest is kept for the moment.
  std::vector<CallColumn> columns;
  int selected = 0;
  int date_column = 0;  // the columns of the call's date and time
  int time_column = 0;
  // Each call's input file: its index in the block's files; the block's last part alone holds
  // them, those of all its calls.
  std::vector<int32_t> file_codes;
  std::vector<std::string> files;   // the block's input files that are new in this part, in
  int32_t first_file = 0;           // run order; the index of the first of them
  int64_t calls = 0;
  int64_t room = 0;         // the calls the block has made room for: about all it will hold
  bool ends_block = false;  // the block's last part (it may hold no call)
};

class ColumnarCallOutput : public CallOutput {
 public:
  using Receiver = std::function<void(CallPart&&)>;

  // Calls a part holds at most, by default.
  static constexpr int64_t kPartCalls = int64_t{1} << 16;

  // Hands each block of at most block_calls calls (at least 1) to receive, in parts of at
  // most part_calls (at least 1).
  ColumnarCallOutput(const SelectedFields& selected, int64_t block_calls, Receiver receive,
                     int64_t part_calls = kPartCalls);

  bool Open(const std::string& /*path*/) override;  // names no file: always ready
  void StartFile(const std::string& path, int64_t size) override;
  void WriteCall(const CallFields& fields) override;
  bool Close() override;
  bool is_open() const override { return open_; }
  // Ends the block now, if it holds any call (before a message of the run, so that the calls
  // and the messages keep their order): its last part goes to the receiver.
  void HandOverCalls();
  bool failed() const override { return false; }  // memory is all it needs
  int64_t calls_written() const override { return calls_written_; }

  bool keeps_batch_calls() const override { return true; }
  std::unique_ptr<BatchCalls> MakeBatchCalls() const override;
  // Notes the call; the calls of a batch are copied into the columns together, as a run of
  // consecutive ones ends: at the batch's end, before a call from slots, before a hand-over.
  void WriteBatchCall(const BatchCalls& calls, size_t i, int64_t serial) override;
  void EndBatchCalls() override;

 private:
  // What a column keeps for the whole block: a code column its dictionary, and for a date or
  // time column in a large block the codes of its texts by month or minute (see the .cpp); a
  // number column its values.
  struct BlockColumn {
    CallColumn numbers;
    TextDictionary dictionary;
    std::vector<int32_t> group_codes;
  };

  void StartBlock();
  void StartPart();
  // Makes room in the block's numbers for calls in all.
  void MakeRoom(int64_t calls);
  void HandOverPart(bool ends_block);
  // The code of a column's text in the block; shortcut: the index of a date or time of the
  // usual shape, else -1.
  int32_t CodeOf(size_t column, std::string_view text, int32_t shortcut);
  void Append(size_t column, std::string_view text);
  // Copies the batch calls noted so far into the columns.
  void TakeBatchCalls();
  void AppendBatchCalls(size_t column, const CallColumn& from, size_t first, size_t calls);
  void AppendBatchCodes(size_t column, const CallColumn& from, size_t first, size_t calls);
  // After the columns of calls: their file, the counts, a full part or block handed over.
  // REQUIRES: they fill the part and the block at most.
  void EndCalls(int64_t calls);

  const int64_t block_calls_;
  const int64_t part_calls_;
  const Receiver receive_;
  // The slots of the columns (the selected ones, then the date and time where they are not),
  // how many of them are selected, and which are the date's and the time's.
  std::vector<FieldSlot> column_slots_;
  int selected_columns_ = 0;
  int date_column_ = 0;
  int time_column_ = 0;
  CallPart part_;
  std::vector<BlockColumn> block_columns_;  // by column of part_
  std::vector<int32_t> block_file_codes_;
  int64_t block_room_ = 0;  // calls the block's numbers have room for
  int64_t block_calls_so_far_ = 0;
  int32_t block_files_ = 0;   // input files the block has listed
  std::string file_;          // the input file whose calls come now
  bool file_listed_ = false;  // whether it is in the block's files yet
  // The batch calls noted and not yet copied: calls first .. first + count - 1 of batch, the
  // first of them numbered serial.
  struct PendingCalls {
    const ColumnarBatchCalls* batch = nullptr;
    size_t first = 0;
    size_t count = 0;
    int64_t serial = 0;
  };
  PendingCalls pending_;
  // Of a batch (a place the workers fill again and again) and a generation of its
  // dictionaries, by column: the block's code of each code of the batch's dictionary that the
  // run has met so far (kNotMet for the others). All of them are the block's.
  static constexpr int32_t kNotMet = -2;
  struct BatchCodes {
    const ColumnarBatchCalls* batch = nullptr;
    uint64_t generation = 0;
    std::vector<std::vector<int32_t>> codes;
  };
  // Those of the batch the calls come from now.
  BatchCodes& BatchCodesOf(const ColumnarBatchCalls& batch);
  std::vector<BatchCodes> batch_codes_;
  bool open_ = false;
  int64_t calls_written_ = 0;
};

}  // namespace kavu
