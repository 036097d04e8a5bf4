// TrafficWorkers: decode the records of one billing file ahead of a traffic scan, in batches,
// on threads of their own. One thread frames the file into batches of consecutive records
// (framing must go in order, and is cheap); worker threads decode each batch's dates, times
// and durations (TimedRecord) on scanners of their own, and count its calls (CallTally); the
// scan takes the batches in file order and counts them on its own thread, so that the counts,
// the progress and the ending are those of a scan that decodes every record itself.
//
// The framing stops where a scan of its own would stop (damage, the end of the file, a read
// that fails): the scan goes on from the last batch's end with its own scanner and meets it
// there itself. Memory is fixed when the workers start (a ring of twice as many batches as
// workers), whatever the file's size; the threads stop when the object is destroyed.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "analyse/call_tally.h"
#include "analyse/timed_record.h"
#include "analyse/traffic_time.h"
#include "decode/record_scanner.h"

namespace kavu {

struct TimedBatch {
  static constexpr int kMaxRecords = 8192;

  // The scan points before the batch's first record and after its last, and their number.
  ScanPoint start{};
  ScanPoint end{};
  int framed = 0;
  // Records decoded, in order: framed, or fewer when one was rejected (then the last, with
  // the decoder's outcome in rejection) or when the file changed under the worker (then the
  // scan decodes the rest itself).
  int decoded = 0;
  DecodeOutcome rejection;
  std::unique_ptr<TimedRecord[]> records{new TimedRecord[kMaxRecords]};
  // The calls of the records decoded, when none was rejected and every one framed was decoded:
  // whole is then true.
  bool whole = false;
  CallTally tally{kMaxRecords};
};

class TrafficWorkers {
 public:
  // Input bytes a batch spans by default (its last record may end beyond).
  static constexpr int64_t kBatchBytes = int64_t{256} << 10;

  // Starts on the file at path with `workers` decoding threads, for a scan with the bucket
  // given (none: chosen from the span). file_size: the size the scan's own scanner found; when
  // the file no longer has it, nothing is decoded (started() is false) and the scan reads the
  // file alone. REQUIRES: workers >= 1, batch_bytes >= 1.
  TrafficWorkers(const std::string& path, int64_t file_size, std::optional<TrafficBucket> bucket,
                 int workers, int64_t batch_bytes = kBatchBytes);
  TrafficWorkers(const TrafficWorkers&) = delete;
  TrafficWorkers& operator=(const TrafficWorkers&) = delete;
  ~TrafficWorkers();

  bool started() const { return started_; }

  // The next batch in file order, once it is decoded; nullptr after the last. The batch
  // returned before is given back for reuse.
  const TimedBatch* Next();

  // What the scan knows of its cells now: the batches counted from here on set aside the late
  // starts it shows cannot change a cell (CallTally::open_starts).
  void Publish(std::shared_ptr<const KnownCells> known);

 private:
  void Frame(RecordScanner& scanner);
  void Work(const std::string& path);
  bool FrameBatch(RecordScanner& scanner, TimedBatch& batch, bool& last) const;
  static void Decode(RecordScanner& scanner, CallTimes& times, TimedBatch& batch);
  void Tally(TimedBatch& batch, const KnownCells* known) const;
  TimedBatch& Slot(int64_t sequence) {
    return *ring_[static_cast<size_t>(sequence % static_cast<int64_t>(ring_.size()))];
  }
  void Stop();

  const int64_t file_size_;
  const std::optional<TrafficBucket> bucket_;
  const int64_t batch_bytes_;
  bool started_ = false;
  std::vector<std::unique_ptr<TimedBatch>> ring_;
  std::vector<bool> decoded_;  // by ring slot: the worker is done with it

  std::mutex mutex_;
  std::condition_variable framed_cv_;   // workers: a batch was framed, or framing ended
  std::condition_variable decoded_cv_;  // the scan: a batch was decoded
  std::condition_variable free_cv_;     // the framer: a slot came free
  int64_t framed_ = 0;                  // batches framed so far
  int64_t taken_ = 0;                   // batches a worker has taken
  int64_t consumed_ = 0;                // batches the scan has given back
  bool framing_over_ = false;
  bool stopping_ = false;
  bool holding_ = false;  // the scan holds batch consumed_
  std::shared_ptr<const KnownCells> known_;

  std::vector<std::thread> threads_;
};

}  // namespace kavu
