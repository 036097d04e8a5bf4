#include "analyse/timed_record.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "analyse/traffic_time.h"
#include "decode/record_decoder.h"

namespace kavu {

namespace {

uint32_t NumberOf(std::string_view digits) {
  uint32_t value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

}  // namespace

TimedRecord DecodeTimedRecord(const RecordBuffer& record, int64_t position, bool end_of_input,
                              CallFields& fields, DecodeOutcome& outcome) {
  TimedRecord timed{position,         0,           0, static_cast<uint8_t>(record.length()),
                    TimedKind::kCall, end_of_input};
  fields.ClearSlots(slot::kDate, slot::kDuration);  // only this record's own time counts
  int offset = 0;                                   // RecordOffset
  outcome = DecodeRecord(record, offset, fields);
  if (!outcome.ok()) {
    timed.kind = TimedKind::kRejected;
  } else if (fields.IsEmpty(slot::kDate) || fields.IsEmpty(slot::kTime)) {
    timed.kind = TimedKind::kUntimed;
  } else if (const std::optional<int64_t> start =
                 CallStartSecond(fields.Text(slot::kDate), fields.Text(slot::kTime))) {
    timed.start = *start;
    timed.duration = NumberOf(fields.Text(slot::kDuration));
  } else {
    timed.kind = TimedKind::kImpossibleTime;
  }
  return timed;
}

}  // namespace kavu
