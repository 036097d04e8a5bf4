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
  // Scans on with the scan's own scanner from where it stands, at most `records` records.
  bool ScanOn(int64_t records);
  void Finish();

 private:
  // Counts one record. False when it ends the scan: it was rejected, widened a given bucket's
  // table too far, or was the file's last.
  bool Count(const TimedRecord& record, const DecodeOutcome& outcome);
  // Counts the records of a batch one by one; false when one ends the scan.
  bool CountEach(const TimedBatch& batch);
  // Counts a whole batch at once, from what its worker counted, as CountEach would. REQUIRES:
  // batch.whole and counter_.TakesWhole(batch.tally).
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
[[gnu::flatten]] bool TrafficScan::ScanOn(int64_t records) {
  for (; records > 0; --records) {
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

bool TrafficScan::CountEach(const TimedBatch& batch) {
  for (int i = 0; i < batch.decoded; ++i)
    if (!Count(batch.records[i], batch.rejection)) return false;
  if (batch.decoded < batch.framed) {  // the file changed under the worker
    scanner_.ResumeAt({position_, batch.start.records_read + batch.decoded});
    if (!ScanOn(batch.framed - batch.decoded)) return false;
  }
  return true;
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

bool TrafficScan::CountBatches(TrafficWorkers& workers) {
  for (int64_t counted = 0; const TimedBatch* batch = workers.Next(); ++counted) {
    if (counted % kBatchesPerKnownCells == 0) workers.Publish(counter_.Known());
    // The workers read far ahead of the count: a file cut meanwhile ends the scan where the
    // count stands, as it would have ended a scan that read only as far as it counts.
    if (!scanner_.file_still_whole()) return false;
    const bool whole = batch->whole && counter_.TakesWhole(batch->tally);
    if (!(whole ? CountWhole(*batch) : CountEach(*batch))) return false;
    scanner_.ResumeAt(batch->end);
    position_ = batch->end.file_position;
  }
  return true;
}

void TrafficScan::Finish() {
  if (report_.ending == TrafficEnding::kComplete && scanner_.read_failed()) {
    report_.ending = TrafficEnding::kReadFailed;
    report_.stopped_at = scanner_.file_position();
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
  if (going_on) scan.ScanOn(INT64_MAX);
  scan.Finish();
  return report;
}

}  // namespace kavu
