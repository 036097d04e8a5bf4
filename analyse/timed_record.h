// TimedRecord: what one record of a traffic scan comes to, decoded on whichever thread: its
// place in the file, and its call's start second and duration, or why it has none.
#pragma once

#include <cstdint>

#include "decode/call_times.h"
#include "decode/record_buffer.h"
#include "decode/verdict.h"

namespace kavu {

enum class TimedKind : uint8_t {
  kCall,            // a date and a time that are a real moment: start and duration are set
  kUntimed,         // no date or no time
  kImpossibleTime,  // a date or time that does not exist (month 13, hour 25)
  kRejected,        // the decoder refused the record
};

// 24 bytes: the scan reads every one that a worker wrote.
struct TimedRecord {
  int64_t position;   // where the record begins
  int64_t start;      // kCall: the call's start second
  uint32_t duration;  // kCall: seconds (package 100 gives three bytes)
  uint8_t length;     // RecordLength: the search after it begins at position + length
  TimedKind kind;
  bool end_of_input;  // the record needed the last byte of the file or more
  int64_t end() const { return position + length; }
};

// Decodes record (scanned at position) into times, emptied first so that only the record's
// own time counts. outcome is the decoder's.
TimedRecord DecodeTimedRecord(const RecordBuffer& record, int64_t position, bool end_of_input,
                              CallTimes& times, DecodeOutcome& outcome);

}  // namespace kavu
