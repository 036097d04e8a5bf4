#include "analyse/traffic_workers.h"

#include <algorithm>
#include <exception>

namespace kavu {

namespace {

// Bytes framed before a chunk: framings from two starts meet after a few dozen records (each
// step of a wrong framing lands on a record's first byte about once in a record's length).
constexpr int64_t kLeadBytes = 32768;
// Read-ahead of a worker's scanner beyond its chunk and lead: the end of the last record.
constexpr int64_t kWorkerTailBytes = 4096;
// Slots the scan gives back between two wakes of the workers waiting for one.
constexpr int64_t kSlotsPerWake = 4;

}  // namespace

TrafficWorkers::TrafficWorkers(const std::string& path, int64_t file_size,
                               std::optional<TrafficBucket> bucket, int workers,
                               int64_t batch_bytes)
    : file_size_(file_size),
      bucket_(bucket),
      batch_bytes_(batch_bytes),
      lead_bytes_(std::min(kLeadBytes, 2 * batch_bytes)),
      chunks_((file_size + batch_bytes - 1) / batch_bytes) {
  RecordScanner probe;
  if (!probe.Open(path) || probe.file_size() != file_size) return;
  probe.Close();
  try {
    ring_.resize(static_cast<size_t>(workers + (workers + 1) / 2));
    const auto capacity = static_cast<int>(std::min<int64_t>(TimedBatch::kMaxRecords, batch_bytes));
    for (auto& batch : ring_) batch = std::make_unique<TimedBatch>(capacity);
    decoded_.assign(ring_.size(), false);
    for (int i = 0; i < workers; ++i) threads_.emplace_back([this, path] { Work(path); });
    started_ = true;
  } catch (const std::exception&) {  // no memory or no threads to spare: the scan reads alone
    Stop();
  }
}

TrafficWorkers::~TrafficWorkers() { Stop(); }

void TrafficWorkers::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  free_cv_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

void TrafficWorkers::Work(const std::string& path) {
  RecordScanner scanner;
  const bool readable = scanner.Open(path) && scanner.file_size() == file_size_;
  scanner.set_chunk_size(static_cast<size_t>(lead_bytes_ + batch_bytes_ + kWorkerTailBytes));
  CallTimes times;
  for (;;) {
    std::unique_lock lock(mutex_);
    free_cv_.wait(lock, [&] {
      return stopping_ || taken_ == chunks_ ||
             taken_ < consumed_ + static_cast<int64_t>(ring_.size());
    });
    if (stopping_ || taken_ == chunks_) break;
    const int64_t number = taken_++;
    TimedBatch& batch = Slot(number);
    batch.number = number;
    decoded_[static_cast<size_t>(number % static_cast<int64_t>(ring_.size()))] = false;
    const std::shared_ptr<const KnownCells> known = known_;
    lock.unlock();
    batch.first = number * batch_bytes_ + 1;
    batch.end = std::min(batch.first + batch_bytes_, file_size_ + 1);
    batch.entry = -1;
    batch.decoded = 0;
    batch.rejected = 0;
    batch.complete = false;
    if (readable) Decode(scanner, times, batch);  // else the scan frames the chunk itself
    Tally(batch, known.get());
    lock.lock();
    decoded_[static_cast<size_t>(number % static_cast<int64_t>(ring_.size()))] = true;
    lock.unlock();
    decoded_cv_.notify_all();
  }
}

// Flattened, as the scan's own loop: the scanner and the decoder inlined into it.
[[gnu::flatten]] void TrafficWorkers::Decode(RecordScanner& scanner, CallTimes& times,
                                             TimedBatch& batch) const {
  const int64_t guess = std::max<int64_t>(1, batch.first - lead_bytes_);
  scanner.ResumeAt({guess, 0});
  batch.entry = guess;
  for (;;) {
    // The lead is only framed; the chunk's first record is then loaded as FindNextRecord
    // would have delivered it.
    const ScanResult found =
        batch.decoded == 0 ? scanner.FrameNextRecord() : scanner.FindNextRecord();
    if (found == ScanResult::kZeroLengthFraming && batch.decoded == 0 &&
        scanner.file_position() + 1 < batch.end) {
      // Damage that a wrong guess meets often (a length byte of 0 inside a record), and that
      // the file's own framing may never read: guess again after where the search began.
      batch.entry = scanner.file_position() + 1;
      scanner.ResumeAt({batch.entry, 0});
      continue;
    }
    // Damage, the end of the file or a failed read: the scan frames on from the last record
    // decoded and meets it itself.
    if (found != ScanResult::kRecord) return;
    const int64_t position = scanner.record_position();
    if (position < batch.first) {  // the lead, before the chunk
      batch.entry = scanner.file_position();
      continue;
    }
    if (position >= batch.end) break;  // the next chunk's first record
    if (batch.decoded == batch.capacity) return;
    if (batch.decoded == 0) {
      scanner.LoadFramedRecord();
      if (scanner.read_failed()) return;
    }
    DecodeOutcome outcome;
    const int index = batch.decoded++;
    TimedRecord& record = batch.records[index];
    record = DecodeTimedRecord(scanner.record(), position, scanner.end_of_input(), times, outcome);
    if (record.kind == TimedKind::kRejected) {
      batch.rejections[static_cast<size_t>(batch.rejected++)] = {index, outcome};
      if (batch.rejected == TimedBatch::kMaxRejected) return;
    }
  }
  batch.complete = true;
}

const DecodeOutcome& TimedBatch::RejectionOf(int i) const {
  const auto found = std::partition_point(rejections.begin(), rejections.begin() + rejected,
                                          [&](const Rejection& r) { return r.record < i; });
  return found->outcome;
}

void TrafficWorkers::Tally(TimedBatch& batch, const KnownCells* known) const {
  batch.whole = batch.complete && batch.rejected == 0 && batch.decoded > 0;
  if (batch.whole) batch.tally.Count(batch.records.get(), batch.decoded, bucket_, known);
}

void TrafficWorkers::Publish(std::shared_ptr<const KnownCells> known) {
  std::lock_guard lock(mutex_);
  known_ = std::move(known);
}

const TimedBatch* TrafficWorkers::Next() {
  std::unique_lock lock(mutex_);
  if (holding_) {
    ++consumed_;
    holding_ = false;
    // A worker waiting for a free slot is woken once a few have come free, each wake being a
    // system call of the scan's thread; at once when no worker has taken the batch it needs.
    if (consumed_ % kSlotsPerWake == 0 || taken_ == consumed_) free_cv_.notify_all();
  }
  if (consumed_ == chunks_) return nullptr;
  const auto slot = static_cast<size_t>(consumed_ % static_cast<int64_t>(ring_.size()));
  decoded_cv_.wait(lock, [&] { return decoded_[slot] && Slot(consumed_).number == consumed_; });
  holding_ = true;
  return &Slot(consumed_);
}

}  // namespace kavu
