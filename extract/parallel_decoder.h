// ParallelDecoder: decodes the records of the input files of one run ahead of the extraction
// run, in batches, on threads of its own, and formats their calls in the output's format of
// lines, or keeps them as the output's BatchCalls, under its filter. One thread frames a file into batches of consecutive
// records (framing is cheap and must go in order); worker threads decode and format each
// batch (DecodedBatch) on scanners of their own; the run takes the batches in file order.
//
// Its threads are started once, at the first file given to it, and serve every file of the
// run after it: a run over many files pays for them once. It never calls the interaction
// services: those stay with the run's thread. Its memory is fixed when it is made (a ring of
// twice as many batches as workers), whatever the files' sizes, and it stops its threads when
// it is destroyed, also in the middle of a file.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "extract/decoded_batch.h"
#include "outputs/call_filter.h"
#include "outputs/call_line_format.h"
#include "outputs/call_output.h"

namespace kavu {

// Workers an extraction uses at most, and by default: one per core, up to that.
inline constexpr int kMaxWorkers = 16;
int DefaultWorkerCount();

class ParallelDecoder {
 public:
  // Input bytes a batch spans by default (its last record may end beyond).
  static constexpr int64_t kBatchBytes = int64_t{256} << 10;

  // A decoder of `workers` threads that formats the calls that filter keeps as lines of
  // format, in batches of about batch_bytes (small ones put many batch boundaries into a
  // small file, for tests; a format of longer lines takes fewer input bytes a batch).
  // Allocates its batches; starts no thread yet. Throws std::bad_alloc when there is no
  // memory for them. REQUIRES: workers >= 1, 1 <= batch_bytes <= kBatchBytes.
  ParallelDecoder(const CallLineFormat& format, const CallFilter& filter, int workers,
                  int64_t batch_bytes = kBatchBytes);
  // A decoder that keeps the calls as output's BatchCalls. REQUIRES: output.keeps_batch_calls(),
  // and it outlives the decoder.
  ParallelDecoder(const CallOutput& output, const CallFilter& filter, int workers,
                  int64_t batch_bytes = kBatchBytes);
  ParallelDecoder(const ParallelDecoder&) = delete;
  ParallelDecoder& operator=(const ParallelDecoder&) = delete;
  ~ParallelDecoder();

  // Starts decoding the file at path (starting the threads at the first file). file_size:
  // the size the run's own scanner found. Returns false, and decodes nothing, when the file
  // can't be opened or no longer has that size, or no thread could be started: the run reads
  // the file alone. REQUIRES: no file is being decoded (EndFile after the one before).
  bool StartFile(const std::string& path, int64_t file_size);

  // The next batch of the file in file order, once it is decoded; nullptr after the last.
  // The batch returned before is given back for reuse.
  const DecodedBatch* Next();

  // Ends the file, also before its last batch: stops its framing and waits for the batches
  // the workers are decoding. Does nothing when no file is being decoded.
  void EndFile();

 private:
  void Frame();
  void FrameFile(RecordScanner& scanner);
  void Work();
  // Frames the next batch from scanner's position into batch; false when no record is left.
  bool FrameBatch(RecordScanner& scanner, DecodedBatch& batch, bool& last) const;
  void Decode(RecordScanner& scanner, CallFields& fields, DecodedBatch& batch) const;
  DecodedBatch& Slot(int64_t sequence) {
    return *ring_[static_cast<size_t>(sequence % static_cast<int64_t>(ring_.size()))];
  }
  std::vector<bool>::reference Decoded(int64_t sequence) {
    return decoded_[static_cast<size_t>(sequence % static_cast<int64_t>(ring_.size()))];
  }
  // The ring of twice as many batches as workers, each made by make.
  template <typename Make>
  void MakeRing(Make make) {
    ring_.resize(static_cast<size_t>(2 * workers_));
    for (auto& batch : ring_) batch = make();
    decoded_.assign(ring_.size(), false);
  }
  bool StartThreads();
  void Stop();

  const std::optional<CallLineFormat> format_;  // none: the batches keep their calls
  const CallFilter filter_;
  const int workers_;
  const int64_t batch_bytes_;
  std::vector<std::unique_ptr<DecodedBatch>> ring_;
  std::vector<bool> decoded_;  // by ring slot: the worker is done with it

  std::mutex mutex_;
  std::condition_variable framed_cv_;   // workers: a batch was framed, or framing ended
  std::condition_variable decoded_cv_;  // the run: a batch was decoded, or framing ended
  std::condition_variable free_cv_;     // the framer: a slot came free, or a file to frame
  // The file being decoded: its path and size, and a number that tells one file from the
  // next (a worker opens its scanner again when it changes).
  std::string path_;
  int64_t file_size_ = 0;
  int64_t file_number_ = 0;
  std::unique_ptr<RecordScanner> framer_scanner_;  // handed to the framer with the file
  bool decoding_file_ = false;          // between StartFile and EndFile
  bool framing_ = false;                // the framer has a file to frame
  int64_t framed_ = 0;                  // batches of the file framed so far
  int64_t taken_ = 0;                   // batches a worker has taken
  int64_t consumed_ = 0;                // batches the run has given back
  int in_flight_ = 0;                   // batches a worker is decoding
  bool framing_over_ = false;
  bool ending_file_ = false;  // EndFile: frame and take no more of the file
  bool stopping_ = false;
  bool holding_ = false;  // the run holds batch consumed_

  std::vector<std::thread> threads_;
};

}  // namespace kavu
