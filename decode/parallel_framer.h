// ParallelFramer: frames a large billing file on several threads, for a scan that counts its
// records and reads only a few of them (the analyser): the count, the last record and the
// record ends where a progress bar moves on are those of RecordScanner's framing from the
// same point, read by threads of its own, each reading and framing a chunk of the file.
//
// Framing must go in order: where a record begins depends on every record before it. So a
// thread frames its chunk from the chunk's first byte, which is a guess, and keeps the first
// positions that framing visits. The caller's thread then takes the chunks in file order and
// frames each itself from where the scan truly stands, until it meets a position the guess
// visited too: from there both framings are the same, and the rest of the chunk is the
// thread's (framings from two places meet after a few records; where they do not, the
// caller's thread frames the whole chunk, from the bytes the thread read). A guess that meets
// damage early is begun again after it, since true framing never reads it.
//
// The caller's thread does not wait for a chunk that no thread has begun (all of them busy),
// nor long for one whose thread is kept off the processors by other work: it reads and
// frames that one itself.
//
// A chunk that cannot be read whole, or after which the file is shorter than it was, ends the
// framing as a read failure, and so does a file found shorter when a chunk is taken: the
// bytes used are the file's when they were read, as for InputFile. Memory is fixed when the
// threads start (a ring of twice as many chunks as threads), whatever the file's size.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "decode/record_scanner.h"
#include "files/file_reader.h"

namespace kavu {

class ParallelFramer {
 public:
  static constexpr int64_t kChunkBytes = int64_t{512} << 10;

  struct Outcome {
    // kNoMoreRecords when the framing went to the end of the file, kZeroLengthFraming at
    // damage (a block or a record of length 0); read_failed when a chunk could not be read.
    ScanResult result = ScanResult::kNoMoreRecords;
    bool read_failed = false;
    ScanPoint end{};                   // after the last record framed: its end and the count
    int64_t last_record_position = 0;  // where it begins; 0 when none was framed
  };
  // Called with the end of each record that reaches a multiple of the step, beyond the end of
  // the record before it: where a bar of step bytes a step moves on.
  using StepReached = std::function<void(int64_t record_end)>;

  // Starts `workers` threads on the file at path, which the caller found file_size bytes
  // long, to read it in chunks of chunk_bytes (small ones for tests); started() is false when
  // the file cannot be opened or no longer has that size, or no thread could be started.
  // REQUIRES: workers >= 1, chunk_bytes >= 1.
  ParallelFramer(const std::string& path, int64_t file_size, int workers,
                 int64_t chunk_bytes = kChunkBytes);
  ParallelFramer(const ParallelFramer&) = delete;
  ParallelFramer& operator=(const ParallelFramer&) = delete;
  ~ParallelFramer();

  bool started() const { return started_; }

  // Frames the records from `from` (a point of the caller's scan) to the end of the file, as
  // RecordScanner::FrameRecordsUntil would, calling step_reached for steps of step_bytes (none
  // when step_bytes is 0). Call it once. REQUIRES: started().
  Outcome FrameFrom(ScanPoint from, int64_t step_bytes, const StepReached& step_reached);

 private:
  struct Chunk;
  class Walk;

  void Work(FileReader& reader);
  void Read(FileReader& reader, Chunk& chunk, int64_t number) const;
  void FrameGuess(Chunk& chunk) const;
  void FrameRest(Chunk& chunk, int64_t position, int64_t next_step) const;
  // The first position past `end` where a step begins: a record that reaches it reaches a
  // step. None when there are no steps.
  int64_t NextStepAfter(int64_t end) const {
    return step_bytes_ > 0 ? (end / step_bytes_ + 1) * step_bytes_ : INT64_MAX;
  }
  Chunk& Slot(int64_t number) { return *ring_[static_cast<size_t>(number % ring_size())]; }
  int64_t ring_size() const { return static_cast<int64_t>(ring_.size()); }
  void Stop();

  const int64_t file_size_;
  const int64_t chunk_bytes_;
  int64_t step_bytes_ = 0;
  bool started_ = false;
  FileReader checker_;  // the caller's: tells whether the file still holds its bytes
  std::vector<std::unique_ptr<FileReader>> readers_;
  std::vector<std::unique_ptr<Chunk>> ring_;
  std::unique_ptr<Chunk> spare_;  // for a chunk the caller frames alone

  std::mutex mutex_;
  std::condition_variable asked_cv_;  // workers: a chunk to frame, or stopping_
  std::condition_variable done_cv_;   // the caller: a chunk was framed
  std::condition_variable free_cv_;   // workers: a slot came free
  int64_t next_chunk_ = 0;            // the next chunk a worker takes
  int64_t last_chunk_ = -1;           // the file's last chunk; none before FrameFrom
  int64_t consumed_ = 0;              // chunks before this one were taken by the caller
  int64_t awaited_ = -1;              // the chunk the caller waits for
  bool stopping_ = false;

  std::vector<std::thread> threads_;
};

}  // namespace kavu
