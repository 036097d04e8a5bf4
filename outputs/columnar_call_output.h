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
// The calls are kept in blocks of at most a chosen number; a full block, and at Close the
// last one, is handed to the receiver, so that memory stays flat however long the run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

struct CallColumn {
  FieldSlot slot;
  ColumnForm form;
  std::vector<int64_t> numbers;  // kNumbers: the value of each call (0 where empty)
  std::vector<uint8_t> empty;    // kNumbers: 1 where the call has none
  std::string bytes;             // kTexts: every call's text, one after another
  std::vector<size_t> ends;      // kTexts: where each call's text ends in bytes (empty: none)
  std::vector<int32_t> codes;    // kCodes: the code of each call's text, or -1
  TextDictionary texts;          // kCodes: the texts the codes stand for
  // The date's and the time's column in a large block: by month (minute of the day), the code
  // of its day 00 (second 00), the codes of its other days (seconds) following it; -1 until a
  // date of the month (a time of the minute) comes.
  std::vector<int32_t> group_codes;
};

struct CallBlock {
  // The selected fields' columns in slot order, then the date and the time where they are not
  // selected: the first `selected` columns are the fields, the rest is kept for the moment.
  std::vector<CallColumn> columns;
  int selected = 0;
  int date_column = 0;  // the columns of the call's date and time
  int time_column = 0;
  std::vector<int32_t> file_codes;  // each call's input file: an index into files
  std::vector<std::string> files;   // the input files of the block's calls, in run order
  int64_t calls = 0;
};

class ColumnarCallOutput : public CallOutput {
 public:
  using Receiver = std::function<void(CallBlock&&)>;

  // Hands each block of at most block_calls calls (at least 1) to receive.
  ColumnarCallOutput(const SelectedFields& selected, int64_t block_calls, Receiver receive);

  bool Open(const std::string& /*path*/) override;  // names no file: always ready
  void StartFile(const std::string& path, int64_t size) override;
  void WriteCall(const CallFields& fields) override;
  bool Close() override;
  bool is_open() const override { return open_; }
  // Hands the calls of the block so far to the receiver now, if there are any (before a
  // message of the run, so that the calls and the messages keep their order).
  void HandOverCalls();
  bool failed() const override { return false; }  // memory is all it needs
  int64_t calls_written() const override { return calls_written_; }

 private:
  void StartBlock();

  const SelectedFields selected_;
  const int64_t block_calls_;
  const Receiver receive_;
  CallBlock block_;
  std::string file_;          // the input file whose calls come now
  bool file_listed_ = false;  // whether it is in the block's files yet
  bool open_ = false;
  int64_t calls_written_ = 0;
};

}  // namespace kavu
