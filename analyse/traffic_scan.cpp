#include "analyse/traffic_scan.h"

#include <algorithm>
#include <span>
#include <thread>

#include "analyse/timed_record.h"
#include "analyse/traffic_counter.h"
#include "analyse/traffic_workers.h"
#include "decode/call_fields.h"
#include "decode/record_scanner.h"

namespace kavu {

namespace {

// How many times a scan reports its progress over a whole file.
constexpr int64_t kProgressSteps = 300;
// Decoding threads a scan starts at most, and the batches a file must span to get them.
constexpr int kMaxTrafficWorkers = 16;
constexpr int64_t kBatchesForWorkers = 8;
// Batches counted between two showings of what the count knows of its cells to the workers.
constexpr int64_t kBatchesPerKnownCells = 16;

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
  // Reached(record.end()) of each record in turn.
  void ReachedBy(std::span<const TimedRecord> records) {
    if (!progress_) return;
    while (!records.empty() && records.back().end() >= next_) {
      const auto reaching = std::partition_point(
          records.begin(), records.end(), [&](const TimedRecord& r) { return r.end() < next_; });
      Reached(reaching->end());
      records = records.subspan(static_cast<size_t>(reaching - records.begin()) + 1);
    }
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

// One scan of one file: counts its records in file order, each decoded by a worker or by the
// scan itself.
class TrafficScan {
 public:
  TrafficScan(std::optional<TrafficBucket> bucket, const TrafficProgress& progress,
              TrafficReport& report, RecordScanner& scanner)
      : report_(report),
        scanner_(scanner),
        counter_(bucket),
        steps_(progress, scanner.file_size()),
        position_(scanner.file_position()) {}

  // Counts the batches the workers decode; false when a record ended the scan.
  bool CountBatches(TrafficWorkers& workers);
  // Scans on with the scan's own scanner from where it stands, until a record ends at or
  // past `end` or, with a batch to meet, until the scan stands where the batch's framing
  // stood (MeetingPoint); false when the scan ended first.
  bool ScanUntil(int64_t end, const TimedBatch* meeting = nullptr);
  void Finish();

 private:
  // Counts one record. False when it ends the scan: it was rejected, widened a given bucket's
  // table too far, or was the file's last.
  bool Count(const TimedRecord& record, const DecodeOutcome& outcome);
  // Counts what the scan takes of a batch: from the record it meets next on, or, where the
  // batch's framing does not meet the scan's, the records it frames itself up to the chunk's
  // end; false when a record ended the scan.
  bool CountBatch(const TimedBatch& batch);
  // The batch's first record that the scan frames next, where the batch's framing meets the
  // scan's: its index (batch.decoded when it meets after the last), or -1.
  int MeetingPoint(const TimedBatch& batch) const;
  // Counts a whole batch at once, from what its worker counted, as Count of each record
  // would. REQUIRES: batch.whole and counter_.TakesWhole(batch.tally).
  bool CountWhole(const TimedBatch& batch);

  TrafficReport& report_;
  RecordScanner& scanner_;
  TrafficCounter counter_;
  ProgressSteps steps_;
  CallTimes times_;
  int64_t position_;  // where the next search begins
};

bool TrafficScan::Count(const TimedRecord& record, const DecodeOutcome& outcome) {
  position_ = record.end();
  switch (record.kind) {
    case TimedKind::kRejected:
      report_.ending = TrafficEnding::kRejectedRecord;
      report_.rejection = outcome;
      report_.stopped_at = record.position;
      return false;
    case TimedKind::kUntimed:
      ++report_.untimed;
      break;
    case TimedKind::kImpossibleTime:
      ++report_.impossible_time;
      break;
    case TimedKind::kCall:
      if (!counter_.Add(record.start, record.duration)) {
        report_.ending = TrafficEnding::kTooManyBuckets;
        report_.stopped_at = record.position;
        return false;
      }
      ++report_.calls;
      break;
  }
  ++report_.records;
  steps_.Reached(position_);
  return !record.end_of_input;
}

// Flattened, as the extraction's one-thread loop: the scan and the decoder inlined into it.
[[gnu::flatten]] bool TrafficScan::ScanUntil(int64_t end, const TimedBatch* meeting) {
  scanner_.ResumeAt({position_, report_.records});
  while (position_ < end && (meeting == nullptr || MeetingPoint(*meeting) < 0)) {
    const ScanResult found = scanner_.FindNextRecord();
    if (found == ScanResult::kZeroLengthFraming) {
      report_.ending = TrafficEnding::kDamagedFraming;
      report_.stopped_at = scanner_.file_position();
      return false;
    }
    if (found != ScanResult::kRecord) return false;
    DecodeOutcome outcome;
    const TimedRecord record = DecodeTimedRecord(scanner_.record(), scanner_.record_position(),
                                                 scanner_.end_of_input(), times_, outcome);
    if (!Count(record, outcome)) return false;
  }
  return true;
}

int TrafficScan::MeetingPoint(const TimedBatch& batch) const {
  if (position_ == batch.entry) return 0;
  const TimedRecord* const records = batch.records.get();
  const TimedRecord* const after = std::partition_point(
      records, records + batch.decoded, [&](const TimedRecord& r) { return r.end() < position_; });
  if (after == records + batch.decoded || after->end() != position_) return -1;
  return static_cast<int>(after - records) + 1;
}

bool TrafficScan::CountWhole(const TimedBatch& batch) {
  const CallTally& tally = batch.tally;
  counter_.AddTally(tally);
  report_.records += batch.decoded;
  report_.calls += tally.calls();
  report_.untimed += tally.untimed();
  report_.impossible_time += tally.impossible_time();
  const std::span<const TimedRecord> records(batch.records.get(),
                                             static_cast<size_t>(batch.decoded));
  position_ = records.back().end();
  steps_.ReachedBy(records);
  return !records.back().end_of_input;
}

bool TrafficScan::CountBatch(const TimedBatch& batch) {
  if (position_ >= batch.end) return true;  // no record the scan meets begins in the chunk
  int meeting = MeetingPoint(batch);
  if (meeting < 0) {  // the batch was framed from a guess that met the file's framing later
    if (!ScanUntil(batch.end, &batch)) return false;
    meeting = MeetingPoint(batch);
    if (meeting < 0) return true;  // the scan framed the chunk alone
  }
  if (meeting == 0 && batch.whole && counter_.TakesWhole(batch.tally)) {
    if (!CountWhole(batch)) return false;
  } else {
    for (int i = meeting; i < batch.decoded; ++i) {
      const TimedRecord& record = batch.records[i];
      if (!Count(record, record.kind == TimedKind::kRejected ? batch.RejectionOf(i)
                                                              : DecodeOutcome{}))
        return false;
    }
  }
  return batch.complete || ScanUntil(batch.end);
}

bool TrafficScan::CountBatches(TrafficWorkers& workers) {
  for (int64_t counted = 0; const TimedBatch* batch = workers.Next(); ++counted) {
    if (counted % kBatchesPerKnownCells == 0) workers.Publish(counter_.Known());
    // The workers read far ahead of the count: a file cut meanwhile ends the scan where the
    // count stands, as it would have ended a scan that read only as far as it counts.
    if (!scanner_.file_still_whole()) return false;
    if (!CountBatch(*batch)) return false;
  }
  return true;
}

void TrafficScan::Finish() {
  if (report_.ending == TrafficEnding::kComplete && scanner_.read_failed()) {
    report_.ending = TrafficEnding::kReadFailed;
    report_.stopped_at = position_;  // where the search for the next record began
  }
  steps_.Ended(position_);
  counter_.Report(report_);
}

// The decoding threads for a file of file_size bytes.
int WorkersFor(const TrafficThreads& threads, int64_t file_size) {
  if (threads.workers != kTrafficWorkersByFile) return threads.workers;
  if (file_size <= kBatchesForWorkers * threads.batch_bytes) return 0;
  return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxTrafficWorkers);
}

}  // namespace

TrafficReport ScanTraffic(const std::string& path, std::optional<TrafficBucket> bucket,
                          const TrafficProgress& progress, const TrafficThreads& threads) {
  TrafficReport report;
  RecordScanner scanner;
  // Alone, the scan reads the file from its start to its end: the next window is read
  // meanwhile. With workers it reads only what they leave, from there to the end.
  if (!scanner.Open(path, ReadAhead::kOn)) {
    report.ending = TrafficEnding::kCannotOpen;
    return report;
  }
  report.file_size = scanner.file_size();
  const int workers_wanted = WorkersFor(threads, scanner.file_size());
  TrafficScan scan(bucket, progress, report, scanner);
  bool going_on = true;
  if (workers_wanted > 0) {
    TrafficWorkers workers(path, scanner.file_size(), bucket, workers_wanted,
                           std::max<int64_t>(1, threads.batch_bytes));
    if (workers.started()) going_on = scan.CountBatches(workers);
  }
  if (going_on) scan.ScanUntil(INT64_MAX);
  scan.Finish();
  return report;
}

}  // namespace kavu
