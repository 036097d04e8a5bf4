#include "analyse/traffic_workers.h"

#include <algorithm>
#include <exception>

namespace kavu {

namespace {

// Read-ahead of a worker's scanner: one batch and the end of its last record in one read.
constexpr size_t kWorkerChunk = static_cast<size_t>(TrafficWorkers::kBatchBytes) + 4096;

}  // namespace

TrafficWorkers::TrafficWorkers(const std::string& path, int64_t file_size,
                               std::optional<TrafficBucket> bucket, int workers,
                               int64_t batch_bytes)
    : file_size_(file_size), bucket_(bucket), batch_bytes_(batch_bytes) {
  auto framer = std::make_unique<RecordScanner>();
  if (!framer->Open(path, ReadAhead::kOn) || framer->file_size() != file_size) return;
  try {
    ring_.resize(static_cast<size_t>(2 * workers));
    for (auto& batch : ring_) batch = std::make_unique<TimedBatch>();
    decoded_.assign(ring_.size(), false);
    threads_.emplace_back([this, scanner = std::move(framer)] { Frame(*scanner); });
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
  framed_cv_.notify_all();
  free_cv_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

// `last` is set where the scan's own scanner will meet what ended the framing.
bool TrafficWorkers::FrameBatch(RecordScanner& scanner, TimedBatch& batch, bool& last) const {
  batch.start = scanner.point();
  batch.framed = static_cast<int>(scanner.FrameBatch(batch_bytes_, TimedBatch::kMaxRecords, last));
  batch.end = scanner.point();
  return batch.framed != 0;
}

void TrafficWorkers::Frame(RecordScanner& scanner) {
  for (bool last = false; !last;) {
    std::unique_lock lock(mutex_);
    free_cv_.wait(lock, [&] {
      return stopping_ || framed_ - consumed_ < static_cast<int64_t>(ring_.size());
    });
    if (stopping_) break;
    TimedBatch& batch = Slot(framed_);
    lock.unlock();
    const bool framed = FrameBatch(scanner, batch, last);
    lock.lock();
    if (framed) {
      decoded_[static_cast<size_t>(framed_ % static_cast<int64_t>(ring_.size()))] = false;
      ++framed_;
    }
    lock.unlock();
    framed_cv_.notify_one();
  }
  {
    std::lock_guard lock(mutex_);
    framing_over_ = true;
  }
  framed_cv_.notify_all();
  decoded_cv_.notify_all();
}

void TrafficWorkers::Work(const std::string& path) {
  RecordScanner scanner;
  const bool readable = scanner.Open(path) && scanner.file_size() == file_size_;
  scanner.set_chunk_size(kWorkerChunk);
  CallTimes times;
  for (;;) {
    std::unique_lock lock(mutex_);
    framed_cv_.wait(lock, [&] { return stopping_ || taken_ < framed_ || framing_over_; });
    if (stopping_ || taken_ == framed_) break;
    const int64_t sequence = taken_++;
    TimedBatch& batch = Slot(sequence);
    const std::shared_ptr<const KnownCells> known = known_;
    lock.unlock();
    batch.decoded = 0;
    if (readable) Decode(scanner, times, batch);  // else the scan decodes the batch itself
    Tally(batch, known.get());
    lock.lock();
    decoded_[static_cast<size_t>(sequence % static_cast<int64_t>(ring_.size()))] = true;
    lock.unlock();
    decoded_cv_.notify_all();
  }
}

// Flattened, as the scan's own loop: the scanner and the decoder inlined into it.
[[gnu::flatten]] void TrafficWorkers::Decode(RecordScanner& scanner, CallTimes& times,
                                             TimedBatch& batch) {
  scanner.ResumeAt(batch.start);
  for (int i = 0; i < batch.framed; ++i) {
    if (scanner.FindNextRecord() != ScanResult::kRecord) return;  // the file changed under us
    TimedRecord& record = batch.records[i];
    record = DecodeTimedRecord(scanner.record(), scanner.record_position(), scanner.end_of_input(),
                               times, batch.rejection);
    batch.decoded = i + 1;
    if (record.kind == TimedKind::kRejected) return;
  }
}

void TrafficWorkers::Tally(TimedBatch& batch, const KnownCells* known) const {
  batch.whole = batch.decoded == batch.framed &&
                batch.records[batch.decoded - 1].kind != TimedKind::kRejected;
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
    free_cv_.notify_one();
  }
  const auto ready = [&] {
    return consumed_ < framed_
               ? decoded_[static_cast<size_t>(consumed_ % static_cast<int64_t>(ring_.size()))]
               : framing_over_;
  };
  decoded_cv_.wait(lock, ready);
  if (consumed_ == framed_) return nullptr;
  holding_ = true;
  return &Slot(consumed_);
}

}  // namespace kavu
