#include "analyse/traffic_scan.h"

#include <algorithm>
#include <charconv>

#include "analyse/traffic_counter.h"
#include "decode/call_fields.h"
#include "decode/record_decoder.h"
#include "decode/record_scanner.h"

namespace kavu {

namespace {

// How many times a scan reports its progress over a whole file.
constexpr int64_t kProgressSteps = 300;

int64_t NumberOf(std::string_view digits) {
  int64_t value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

// Calls the progress function each time the position passes the next of kProgressSteps
// equal parts of the file.
class ProgressSteps {
 public:
  ProgressSteps(const TrafficProgress& progress, int64_t file_size)
      : progress_(progress),
        file_size_(file_size),
        step_(std::max<int64_t>(1, file_size / kProgressSteps)),
        next_(step_) {}

  void Reached(int64_t position) {
    if (position < next_ || !progress_) [[likely]]
      return;
    progress_(position, file_size_);
    last_reported_ = position;
    next_ = (position / step_ + 1) * step_;
  }
  // Where the scan ended, unless that was the last position reported.
  void Ended(int64_t position) {
    if (progress_ && position != last_reported_) progress_(position, file_size_);
  }

 private:
  const TrafficProgress& progress_;
  int64_t file_size_;
  int64_t step_;
  int64_t next_;
  int64_t last_reported_ = -1;
};

}  // namespace

// Flattened, as the extraction's one-thread loop: the scan and the decoder inlined into it.
[[gnu::flatten]] TrafficReport ScanTraffic(const std::string& path, std::optional<TrafficBucket> bucket,
                          const TrafficProgress& progress) {
  TrafficReport report;
  RecordScanner scanner;
  if (!scanner.Open(path, ReadAhead::kOn)) {
    report.ending = TrafficEnding::kCannotOpen;
    return report;
  }
  report.file_size = scanner.file_size();
  TrafficCounter counter(bucket);
  CallFields fields;
  ProgressSteps steps(progress, scanner.file_size());
  for (;;) {
    const ScanResult found = scanner.FindNextRecord();
    if (found == ScanResult::kZeroLengthFraming) {
      report.ending = TrafficEnding::kDamagedFraming;
      report.stopped_at = scanner.file_position();
      break;
    }
    if (found != ScanResult::kRecord) break;
    fields.ClearSlots(slot::kDate, slot::kDuration);  // only this record's own time counts
    int offset = 0;                                   // RecordOffset
    const DecodeOutcome outcome = DecodeRecord(scanner.record(), offset, fields);
    if (!outcome.ok()) {
      report.ending = TrafficEnding::kRejectedRecord;
      report.rejection = outcome;
      report.stopped_at = scanner.record_position();
      break;
    }
    if (fields.IsEmpty(slot::kDate) || fields.IsEmpty(slot::kTime)) {
      ++report.untimed;
    } else if (std::optional<int64_t> start =
                   CallStartSecond(fields.Text(slot::kDate), fields.Text(slot::kTime))) {
      if (!counter.Add(*start, NumberOf(fields.Text(slot::kDuration)))) {
        report.ending = TrafficEnding::kTooManyBuckets;
        report.stopped_at = scanner.record_position();
        break;
      }
      ++report.calls;
    } else {
      ++report.impossible_time;
    }
    ++report.records;
    steps.Reached(scanner.file_position());
    if (scanner.end_of_input()) break;
  }
  if (report.ending == TrafficEnding::kComplete && scanner.read_failed()) {
    report.ending = TrafficEnding::kReadFailed;
    report.stopped_at = scanner.file_position();
  }
  steps.Ended(scanner.file_position());
  counter.Report(report);
  return report;
}

}  // namespace kavu
