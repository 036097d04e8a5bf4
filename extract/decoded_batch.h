// DecodedBatch: a run of consecutive records of one input file, decoded and formatted (in the
// output's format of lines, or kept as the output's BatchCalls, under its filter) ahead of
// the extraction run on a worker thread,
// from the state that follows a printed line (slots 1 to 20 empty). The run takes each
// record's outcome from it as long as its own slots were in that state when the batch began,
// or came back to it inside the batch; elsewhere it decodes the record again itself. The
// serial number is not in the lines: only the run knows it.
//
// Its storage is fixed when it is made, so a batch is filled again and again without
// allocating.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "decode/record_scanner.h"
#include "outputs/batch_calls.h"

namespace kavu {

// What decoding a record came to.
enum class RecordKind : uint8_t {
  kLine,      // it had a time: a line was formatted (its call kept) and slots 2 to 19 emptied
              // after it
  kPassedOver,  // it had a time, but the filter passed the call over: no line, slots 2 to 19
                // emptied after it as after a line
  kNoLine,    // no time: nothing printed, its slots carry over to the next record
  kRejected,  // the decoder refused it; the batch ends with it
};

struct DecodedRecord {
  int64_t position;   // where the record begins (a search from there delivers it)
  uint32_t line_end;  // offset in lines() just past its line (kLine), or the offset before;
                      // of a batch of calls: the calls kept so far (its own is line_end - 1)
  uint8_t length;     // RecordLength: the search after it begins at position + length
  RecordKind kind;
  bool end_of_input;  // the record needed the last byte of the file or more
  int64_t end() const { return position + length; }
};

class DecodedBatch {
 public:
  // Records a batch holds at most.
  static constexpr int kMaxRecords = 8192;

  // Room for the text lines of a batch that spans about batch_bytes of input: one and a half
  // times that (the lines of all twenty fields are 1.3 times as long as their records in a
  // day's file) and the longest line of the format.
  DecodedBatch(int64_t batch_bytes, size_t longest_line)
      : line_room_(longest_line + 3 * static_cast<size_t>(batch_bytes) / 2),
        records_(new DecodedRecord[kMaxRecords]),
        lines_(new char[line_room_]) {}
  // A batch that keeps its calls in calls, and formats no line.
  explicit DecodedBatch(std::unique_ptr<BatchCalls> calls)
      : line_room_(0), records_(new DecodedRecord[kMaxRecords]), calls_(std::move(calls)) {}

  // The records framed for the batch: the scan point before its first record and after its
  // last, and their number.
  ScanPoint start{};
  ScanPoint end{};
  int framed = 0;

  // Records decoded, in order: framed, or fewer when one was rejected (the last) or when the
  // lines filled their room (then `complete` is false and the run decodes the rest itself).
  int decoded = 0;
  bool complete = false;

  size_t line_room() const { return line_room_; }
  // The calls of a batch that keeps them, or nullptr for a batch of lines.
  BatchCalls* calls() const { return calls_.get(); }
  DecodedRecord* records() { return records_.get(); }
  const DecodedRecord& record(int i) const { return records_[static_cast<size_t>(i)]; }
  char* lines() { return lines_.get(); }
  // The line of record i (kind kLine), without its serial number and without its line end.
  const char* line_begin(int i) const {
    return lines_.get() + (i == 0 ? 0 : records_[static_cast<size_t>(i - 1)].line_end);
  }
  const char* line_end(int i) const {
    return lines_.get() + records_[static_cast<size_t>(i)].line_end;
  }

 private:
  size_t line_room_;
  std::unique_ptr<DecodedRecord[]> records_;
  std::unique_ptr<char[]> lines_;
  std::unique_ptr<BatchCalls> calls_;
};

}  // namespace kavu
