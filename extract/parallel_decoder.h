// ParallelDecoder: decodes the records of one input file ahead of the extraction run, in
// batches, on threads of its own. One thread frames the file into batches of consecutive
// records (framing is cheap and must go in order); worker threads decode and format each
// batch (DecodedBatch) on scanners of their own; the run takes the batches in file order.
//
// It never calls the interaction services: those stay with the run's thread. Its memory is
// fixed when it starts (a ring of twice as many batches as workers), whatever the file's
// size, and it stops its threads when it is destroyed, also in the middle of the file.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "extract/decoded_batch.h"
#include "outputs/field_selection.h"

namespace kavu {

// Workers an extraction uses at most, and by default: one per core, up to that.
inline constexpr int kMaxWorkers = 16;
int DefaultWorkerCount();

class ParallelDecoder {
 public:
  // Input bytes a batch spans by default (its last record may end beyond).
  static constexpr int64_t kBatchBytes = int64_t{256} << 10;

  // Starts decoding the file at path with `workers` threads, in batches of about batch_bytes
  // (small ones put many batch boundaries into a small file, for tests). file_size: the size
  // the run's own scanner found; when the file no longer has it, nothing is decoded
  // (started() is false) and the run reads the file alone.
  // REQUIRES: workers >= 1, 1 <= batch_bytes <= kBatchBytes.
  ParallelDecoder(const std::string& path, int64_t file_size, const SelectedFields& selected,
                  int workers, int64_t batch_bytes = kBatchBytes);
  ParallelDecoder(const ParallelDecoder&) = delete;
  ParallelDecoder& operator=(const ParallelDecoder&) = delete;
  ~ParallelDecoder();

  bool started() const { return started_; }

  // The next batch in file order, once it is decoded; nullptr after the last. The batch
  // returned before is given back for reuse.
  const DecodedBatch* Next();

 private:
  void Frame(RecordScanner& scanner);
  void Work(const std::string& path);
  // Frames the next batch from scanner's position into batch; false when no record is left.
  bool FrameBatch(RecordScanner& scanner, DecodedBatch& batch, bool& last) const;
  void Decode(RecordScanner& scanner, CallFields& fields, DecodedBatch& batch) const;
  DecodedBatch& Slot(int64_t sequence) {
    return *ring_[static_cast<size_t>(sequence % static_cast<int64_t>(ring_.size()))];
  }
  void Stop();

  const SelectedFields selected_;
  const int64_t file_size_;
  const int64_t batch_bytes_;
  bool started_ = false;
  std::vector<std::unique_ptr<DecodedBatch>> ring_;
  std::vector<bool> decoded_;  // by ring slot: the worker is done with it

  std::mutex mutex_;
  std::condition_variable framed_cv_;   // workers: a batch was framed, or framing ended
  std::condition_variable decoded_cv_;  // the run: a batch was decoded
  std::condition_variable free_cv_;     // the framer: a slot came free
  int64_t framed_ = 0;                  // batches framed so far
  int64_t taken_ = 0;                   // batches a worker has taken
  int64_t consumed_ = 0;                // batches the run has given back
  bool framing_over_ = false;
  bool stopping_ = false;
  bool holding_ = false;  // the run holds batch consumed_

  std::vector<std::thread> threads_;
};

}  // namespace kavu
