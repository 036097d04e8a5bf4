#include "extract/parallel_decoder.h"

#include <algorithm>
#include <exception>

#include "decode/record_decoder.h"

namespace kavu {

namespace {

// Read-ahead of a worker's scanner: one batch and the end of its last record in one read.
constexpr size_t kWorkerChunk = static_cast<size_t>(ParallelDecoder::kBatchBytes) + 4096;

}  // namespace

int DefaultWorkerCount() {
  const auto cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores, 1, kMaxWorkers);
}

ParallelDecoder::ParallelDecoder(const CallLineFormat& format, const CallFilter& filter,
                                 int workers, int64_t batch_bytes)
    : format_(format),
      filter_(filter),
      workers_(workers),
      batch_bytes_(std::max<int64_t>(1, batch_bytes / format.length_to_text())),
      framer_scanner_(std::make_unique<RecordScanner>()) {
  MakeRing([&] { return std::make_unique<DecodedBatch>(batch_bytes, format.longest_line()); });
}

ParallelDecoder::ParallelDecoder(const CallOutput& output, const CallFilter& filter, int workers,
                                 int64_t batch_bytes)
    : filter_(filter),
      workers_(workers),
      batch_bytes_(std::max<int64_t>(1, batch_bytes)),
      framer_scanner_(std::make_unique<RecordScanner>()) {
  MakeRing([&] { return std::make_unique<DecodedBatch>(output.MakeBatchCalls()); });
}

ParallelDecoder::~ParallelDecoder() { Stop(); }

bool ParallelDecoder::StartThreads() {
  try {
    threads_.emplace_back([this] { Frame(); });
    for (int i = 0; i < workers_; ++i) threads_.emplace_back([this] { Work(); });
    return true;
  } catch (const std::exception&) {  // no threads to spare: the run reads alone
    Stop();
    return false;
  }
}

void ParallelDecoder::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  framed_cv_.notify_all();
  free_cv_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

bool ParallelDecoder::StartFile(const std::string& path, int64_t file_size) {
  // Only this thread sets stopping_: it reads it without the lock.
  if (stopping_ || !framer_scanner_->Open(path) || framer_scanner_->file_size() != file_size)
    return false;
  if (threads_.empty() && !StartThreads()) return false;
  {
    std::lock_guard lock(mutex_);
    path_ = path;
    file_size_ = file_size;
    ++file_number_;
    framing_over_ = false;
    framing_ = true;
    decoding_file_ = true;
  }
  free_cv_.notify_one();
  return true;
}

void ParallelDecoder::EndFile() {
  std::unique_lock lock(mutex_);
  if (!decoding_file_) return;
  ending_file_ = true;
  free_cv_.notify_one();
  decoded_cv_.wait(lock, [&] { return !framing_ && in_flight_ == 0; });
  framed_ = taken_ = consumed_ = 0;
  holding_ = false;
  ending_file_ = false;
  decoding_file_ = false;
}

// `last` is set where the run's own scan will meet what ended the framing.
bool ParallelDecoder::FrameBatch(RecordScanner& scanner, DecodedBatch& batch, bool& last) const {
  batch.start = scanner.point();
  batch.framed =
      static_cast<int>(scanner.FrameBatch(batch_bytes_, DecodedBatch::kMaxRecords, last));
  batch.end = scanner.point();
  return batch.framed != 0;
}

void ParallelDecoder::Frame() {
  for (;;) {
    std::unique_lock lock(mutex_);
    free_cv_.wait(lock, [&] { return stopping_ || framing_; });
    if (stopping_) break;
    lock.unlock();
    FrameFile(*framer_scanner_);
    lock.lock();
    framing_ = false;
    framing_over_ = true;
    lock.unlock();
    framed_cv_.notify_all();
    decoded_cv_.notify_all();
  }
}

void ParallelDecoder::FrameFile(RecordScanner& scanner) {
  for (bool last = false; !last;) {
    std::unique_lock lock(mutex_);
    free_cv_.wait(lock, [&] {
      return stopping_ || ending_file_ || framed_ - consumed_ < static_cast<int64_t>(ring_.size());
    });
    if (stopping_ || ending_file_) return;
    DecodedBatch& batch = Slot(framed_);
    lock.unlock();
    const bool framed = FrameBatch(scanner, batch, last);
    lock.lock();
    if (framed) Decoded(framed_++) = false;
    lock.unlock();
    framed_cv_.notify_one();
  }
}

void ParallelDecoder::Work() {
  RecordScanner scanner;
  scanner.set_chunk_size(kWorkerChunk);
  int64_t open_file = 0;  // the file_number_ of the file the scanner has open
  bool readable = false;
  auto fields = std::make_unique<CallFields>();
  for (;;) {
    std::unique_lock lock(mutex_);
    framed_cv_.wait(lock, [&] { return stopping_ || (taken_ < framed_ && !ending_file_); });
    if (stopping_) break;
    const int64_t sequence = taken_++;
    ++in_flight_;
    DecodedBatch& batch = Slot(sequence);
    const bool new_file = open_file != file_number_;
    open_file = file_number_;
    lock.unlock();
    // The file's path and size change only while no batch is being decoded (EndFile waits for
    // them): they hold still while this one is.
    if (new_file) readable = scanner.Open(path_) && scanner.file_size() == file_size_;
    batch.decoded = 0;
    batch.complete = false;
    if (readable) Decode(scanner, *fields, batch);  // else the run decodes the batch itself
    lock.lock();
    Decoded(sequence) = true;
    --in_flight_;
    lock.unlock();
    decoded_cv_.notify_all();
  }
}

// As the run's own loop decodes a file, from the state after a printed line; the serial
// number stays empty, so that a line holds everything after it. Flattened like that loop:
// the scan, the decoder and the formatting inlined into it.
[[gnu::flatten]] void ParallelDecoder::Decode(RecordScanner& scanner, CallFields& fields,
                                              DecodedBatch& batch) const {
  fields.ClearSlots(0, slot::kCount - 1);
  scanner.ResumeAt(batch.start);
  DecodedRecord* const records = batch.records();
  char* const lines = batch.lines();
  BatchCalls* const calls = batch.calls();
  if (calls != nullptr) calls->Clear();
  uint32_t line_end = 0;
  for (int i = 0; i < batch.framed; ++i) {
    if (scanner.FindNextRecord() != ScanResult::kRecord) return;  // the file changed under us
    DecodedRecord& record = records[i];
    record.position = scanner.record_position();
    record.length = static_cast<uint8_t>(scanner.file_position() - scanner.record_position());
    record.end_of_input = scanner.end_of_input();
    int offset = 0;
    if (!DecodeRecord(scanner.record(), offset, fields).ok()) {
      record.kind = RecordKind::kRejected;
      record.line_end = line_end;
      batch.decoded = i + 1;
      return;
    }
    if (fields.IsEmpty(slot::kTime)) {
      record.kind = RecordKind::kNoLine;
    } else if (!filter_.Keeps(fields)) {
      fields.ClearSlots(slot::kTime, slot::kThirdPartyDigit);
      record.kind = RecordKind::kPassedOver;
    } else if (calls != nullptr) {
      calls->Add(fields);
      line_end = static_cast<uint32_t>(calls->size());
      fields.ClearSlots(slot::kTime, slot::kThirdPartyDigit);
      record.kind = RecordKind::kLine;
    } else {
      if (batch.line_room() - line_end < format_->longest_line()) return;  // the run goes on
      line_end = static_cast<uint32_t>(format_->FormatUnnumbered(fields, lines + line_end) - lines);
      fields.ClearSlots(slot::kTime, slot::kThirdPartyDigit);
      record.kind = RecordKind::kLine;
    }
    record.line_end = line_end;
    batch.decoded = i + 1;
  }
  batch.complete = true;
}

const DecodedBatch* ParallelDecoder::Next() {
  std::unique_lock lock(mutex_);
  if (holding_) {
    ++consumed_;
    holding_ = false;
    free_cv_.notify_one();
  }
  const auto ready = [&] { return consumed_ < framed_ ? Decoded(consumed_) : framing_over_; };
  decoded_cv_.wait(lock, ready);
  if (consumed_ == framed_) return nullptr;
  holding_ = true;
  return &Slot(consumed_);
}

}  // namespace kavu
