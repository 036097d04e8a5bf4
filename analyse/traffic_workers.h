// TrafficWorkers: decode the records of one billing file ahead of a traffic scan, in batches,
// on threads of their own. The file is cut into chunks of equal size; each thread takes the
// next chunk and frames it itself, from a guess: framing must go in order (where a record
// begins depends on every record before it), so it frames from a little before the chunk,
// where the framing from any start has almost always met the file's own, and keeps the records
// that begin in the chunk, decoding their dates, times and durations (TimedRecord) and counting
// their calls (CallTally). The scan takes the batches in file order and checks each against
// where it truly stands (TimedBatch::entry and the records' ends): from a point both framings
// share on, the batch's records are the scan's own; where they share none, or where the guess
// met damage, a rejected record or the end of the file, the scan frames the rest of the chunk
// itself, so that the counts, the progress and the ending are those of a scan that decodes
// every record itself.
//
// Memory is fixed when the workers start (a ring of half as many batches again as workers),
// whatever the file's size; the threads stop when the object is destroyed.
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
  static constexpr int kMaxRecords = 16384;

  // Room for `room` records: the records that begin in a chunk of that many bytes, at most
  // kMaxRecords. REQUIRES: room >= 1.
  explicit TimedBatch(int room)
      : capacity(room), records(new TimedRecord[static_cast<size_t>(room)]), tally(room) {}
  const int capacity;

  int64_t number = -1;  // the chunk: file positions first .. end - 1
  int64_t first = 0;
  int64_t end = 0;
  // The search position from which the guess framed the chunk's first record, through fillers,
  // blocks and units alone: a scan that stands there frames the batch's records next. -1 when
  // the chunk could not be read.
  int64_t entry = -1;
  // Records decoded, in order: those that begin in the chunk, or fewer when the framing met
  // what ends a scan (damage, the end of the file, a read that failed), capacity, or
  // kMaxRejected rejected records. A rejected record ends a scan that meets it, but the guess
  // may have framed it wrongly: the framing goes on after it.
  int decoded = 0;
  bool complete = false;  // every record that begins in the chunk was decoded
  static constexpr int kMaxRejected = 64;
  struct Rejection {
    int record;  // its index in records
    DecodeOutcome outcome;
  };
  std::vector<Rejection> rejections = std::vector<Rejection>(kMaxRejected);
  int rejected = 0;
  // The decoder's outcome of records[i], which was rejected.
  const DecodeOutcome& RejectionOf(int i) const;
  std::unique_ptr<TimedRecord[]> records;
  // The calls of the records decoded, when complete, none rejected and some decoded: whole is
  // then true.
  bool whole = false;
  CallTally tally;
};

class TrafficWorkers {
 public:
  // Input bytes a batch spans by default.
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
  void Work(const std::string& path);
  void Decode(RecordScanner& scanner, CallTimes& times, TimedBatch& batch) const;
  void Tally(TimedBatch& batch, const KnownCells* known) const;
  TimedBatch& Slot(int64_t number) {
    return *ring_[static_cast<size_t>(number % static_cast<int64_t>(ring_.size()))];
  }
  void Stop();

  const int64_t file_size_;
  const std::optional<TrafficBucket> bucket_;
  const int64_t batch_bytes_;
  const int64_t lead_bytes_;  // framed before a chunk, for the guess to meet the file's framing
  const int64_t chunks_;
  bool started_ = false;
  std::vector<std::unique_ptr<TimedBatch>> ring_;
  std::vector<bool> decoded_;  // by ring slot: the worker is done with it

  std::mutex mutex_;
  std::condition_variable free_cv_;     // workers: a slot came free, or stopping_
  std::condition_variable decoded_cv_;  // the scan: a batch was decoded
  int64_t taken_ = 0;                   // chunks a worker has taken
  int64_t consumed_ = 0;                // batches the scan has given back
  bool stopping_ = false;
  bool holding_ = false;  // the scan holds batch consumed_
  std::shared_ptr<const KnownCells> known_;

  std::vector<std::thread> threads_;
};

}  // namespace kavu
