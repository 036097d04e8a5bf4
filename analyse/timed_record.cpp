/*
 * Boils one record down to a small fixed-size summary, so that a scan can count it later without
 * its bytes.
 */
#include "analyse/timed_record.h"

#include <optional>

#include "analyse/traffic_time.h"
#include "decode/record_decoder.h"

namespace kavu {

TimedRecord DecodeTimedRecord(const RecordBuffer& record, int64_t position, bool end_of_input,
                              CallTimes& times, DecodeOutcome& outcome) {
  // The start and duration stay 0 unless the record proves to be a call; position and length hold
  // for every kind.
  TimedRecord timed{position,         0,           0, static_cast<uint8_t>(record.length()),
                    TimedKind::kCall, end_of_input};
  times.Clear();    // only this record's own time counts
  int offset = 0;   // RecordOffset
  outcome = DecodeRecord(record, offset, times);
  // Tested first, so a refused record stays kRejected whatever times it filled before failing.
  if (!outcome.ok()) {
    timed.kind = TimedKind::kRejected;
  } else if (times.IsEmpty(slot::kDate) || times.IsEmpty(slot::kTime)) {
    timed.kind = TimedKind::kUntimed;
  } else if (const std::optional<int64_t> start =
                 CallStartSecond(times.Text(slot::kDate), times.Text(slot::kTime))) {
    timed.start = *start;
    timed.duration = times.duration();
  } else {
    timed.kind = TimedKind::kImpossibleTime;
  }
  return timed;
}

}  // namespace kavu
