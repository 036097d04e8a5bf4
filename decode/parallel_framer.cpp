#include "decode/parallel_framer.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <span>

#include "decode/framing.h"

namespace kavu {

namespace {

// Bytes read beyond a chunk: a block header or a record's length byte that begins in it.
constexpr int64_t kMargin = 8;
// Positions a guess keeps, and within which it is begun again after damage.
constexpr size_t kVisits = 2048;
constexpr size_t kPageSize = 4096;
// How long the caller waits for a chunk a thread is framing before it frames the chunk
// itself: a few times what the thread takes, unless it is kept off the processor.
constexpr std::chrono::microseconds kPatience{1000};

enum class StepKind { kRecord, kSkip, kZeroLength, kOver };
struct Step {
  StepKind kind;
  int64_t next = 0;  // the next search position; for a record, its end
};

}  // namespace

struct ParallelFramer::Chunk {
  // A position the guess visited: the records it framed before it, and the end of the first
  // one it framed from there (0: none in the chunk).
  struct Visit {
    int64_t position;
    int64_t records_before;
    int64_t next_end;
  };
  // A record of the guess that reaches a step, by its number in the chunk.
  struct Reach {
    int64_t records_before;
    int64_t end;
  };
  enum class Stop { kLeft, kZeroLength, kOver };

  // The bytes begin at a page boundary, as InputFile's: a read of whole pages then copies
  // from the system's page to ours at the same offset.
  std::unique_ptr<uint8_t[]> storage;
  uint8_t* bytes = nullptr;
  int64_t first = 0;  // the position of bytes[0]
  int64_t size = 0;   // bytes read
  int64_t end = 0;    // the position after the chunk
  bool read_whole = false;

  std::vector<Visit> visits;
  std::vector<Reach> reaches;
  int64_t records = 0;
  int64_t last_position = 0;
  int64_t last_end = 0;
  int64_t exit = 0;  // where the guess stopped: the position it left the chunk at, or the damage
  Stop stop = Stop::kLeft;

  int64_t number = -1;  // the chunk of the file it holds
  bool done = false;    // framed: the caller may take it
  bool busy = false;    // a thread reads or frames it

  // One framing step from position, as RecordScanner frames. REQUIRES: first <= position < end.
  Step StepAt(int64_t position, int64_t file_size) const {
    if (position > file_size) return {StepKind::kOver};
    const auto at = [&](int64_t p) { return bytes[p - first]; };
    switch (kFramingOfByte[at(position)]) {
      case Framing::kRecord: {
        if (position + 1 > file_size) return {StepKind::kOver};  // the length lies past the end
        const int length = at(position + 1);
        if (length == 0) return {StepKind::kZeroLength};
        return {StepKind::kRecord, position + length};
      }
      case Framing::kFiller: {
        const int64_t limit = std::min(first + size, file_size + 1);
        return {StepKind::kSkip, position + FillerRun({bytes + (position - first),
                                                       static_cast<size_t>(limit - position)})};
      }
      case Framing::kBlock: {
        if (position + 2 > file_size) return {StepKind::kOver};
        const int64_t length = at(position + 1) + 256 * int64_t{at(position + 2)};
        if (length == 0) return {StepKind::kZeroLength};
        return {StepKind::kSkip, position + length};
      }
      case Framing::kUnit32:
        return {StepKind::kSkip, position + format::kUnit32Size};
      case Framing::kUnit64:
        break;
    }
    return {StepKind::kSkip, position + format::kUnit64Size};
  }
};

// The caller's framing, from where the scan truly stands, chunk after chunk.
class ParallelFramer::Walk {
 public:
  Walk(const ParallelFramer& framer, ScanPoint from, const StepReached& step_reached)
      : framer_(framer),
        step_reached_(step_reached),
        position_(from.file_position),
        records_(from.records_read),
        last_end_(from.file_position),
        next_step_(framer.NextStepAfter(from.file_position)) {}

  int64_t position() const { return position_; }

  // Frames chunk on from position(): false when the framing ended in it (outcome says how).
  bool Through(const Chunk& chunk) {
    size_t visit = 0;
    while (position_ < chunk.end) {
      while (visit < chunk.visits.size() && chunk.visits[visit].position < position_) ++visit;
      if (visit < chunk.visits.size() && chunk.visits[visit].position == position_)
        return Join(chunk, chunk.visits[visit]);
      const Step step = chunk.StepAt(position_, framer_.file_size_);
      switch (step.kind) {
        case StepKind::kRecord:
          TakeRecord(position_, step.next);
          position_ = step.next;
          break;
        case StepKind::kSkip:
          position_ = step.next;
          break;
        case StepKind::kZeroLength:
          return End(ScanResult::kZeroLengthFraming);
        case StepKind::kOver:
          return End(ScanResult::kNoMoreRecords);
      }
    }
    return true;
  }

  bool ReadFailed() {
    outcome_.read_failed = true;
    return End(ScanResult::kNoMoreRecords);
  }
  Outcome outcome() {
    outcome_.end = {last_end_, records_};
    outcome_.last_record_position = last_position_;
    return outcome_;
  }

 private:
  void TakeRecord(int64_t position, int64_t end) {
    ++records_;
    Reach(end);
    last_end_ = end;
    last_position_ = position;
  }
  void Reach(int64_t end) {
    if (end < next_step_) return;
    step_reached_(end);
    next_step_ = framer_.NextStepAfter(end);
  }

  // From visit on, the chunk's framing is the scan's.
  bool Join(const Chunk& chunk, const Chunk::Visit& visit) {
    if (chunk.records > visit.records_before) {
      // The record after visit follows one of the scan's, the others the guess's own.
      Reach(visit.next_end);
      for (const Chunk::Reach& reach : chunk.reaches)
        if (reach.records_before > visit.records_before) Reach(reach.end);
      records_ += chunk.records - visit.records_before;
      last_end_ = chunk.last_end;
      next_step_ = framer_.NextStepAfter(last_end_);
      last_position_ = chunk.last_position;
    }
    position_ = chunk.exit;
    switch (chunk.stop) {
      case Chunk::Stop::kLeft:
        return true;
      case Chunk::Stop::kZeroLength:
        return End(ScanResult::kZeroLengthFraming);
      case Chunk::Stop::kOver:
        break;
    }
    return End(ScanResult::kNoMoreRecords);
  }

  bool End(ScanResult result) {
    outcome_.result = result;
    return false;
  }

  const ParallelFramer& framer_;
  const StepReached& step_reached_;
  int64_t position_;
  int64_t records_;
  int64_t last_end_;
  int64_t next_step_;  // where the next step begins, past last_end_
  int64_t last_position_ = 0;
  Outcome outcome_;
};

ParallelFramer::ParallelFramer(const std::string& path, int64_t file_size, int workers,
                               int64_t chunk_bytes)
    : file_size_(file_size), chunk_bytes_(chunk_bytes) {
  if (!checker_.Open(path) || checker_.size() != file_size) return;
  try {
    for (int i = 0; i < workers; ++i) {
      auto reader = std::make_unique<FileReader>();
      if (!reader->Open(path) || reader->size() != file_size) return;
      readers_.push_back(std::move(reader));
    }
    ring_.resize(static_cast<size_t>(2 * workers) + 1);  // the last: the caller's own
    for (auto& chunk : ring_) {
      chunk = std::make_unique<Chunk>();
      chunk->storage.reset(new uint8_t[static_cast<size_t>(chunk_bytes + kMargin) + kPageSize]);
      const auto address = reinterpret_cast<uintptr_t>(chunk->storage.get());
      chunk->bytes = chunk->storage.get() + (kPageSize - address % kPageSize) % kPageSize;
      chunk->visits.reserve(kVisits);
    }
    spare_ = std::move(ring_.back());
    ring_.pop_back();
    for (auto& reader : readers_) threads_.emplace_back([this, r = reader.get()] { Work(*r); });
    started_ = true;
  } catch (const std::exception&) {  // no memory or no threads to spare: the caller frames
    Stop();
  }
}

ParallelFramer::~ParallelFramer() { Stop(); }

void ParallelFramer::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  asked_cv_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

void ParallelFramer::Read(FileReader& reader, Chunk& chunk, int64_t number) const {
  const int64_t offset = number * chunk_bytes_;
  const int64_t want = std::min(chunk_bytes_ + kMargin, file_size_ - offset);
  chunk.first = offset + 1;
  chunk.end = chunk.first + chunk_bytes_;
  chunk.size = reader.ReadAt(offset, chunk.bytes, static_cast<size_t>(want));
  // The size is asked after the read, as InputFile does: a file cut before it shows there.
  chunk.read_whole = chunk.size == want && reader.CurrentSize() >= file_size_;
}

// Frames the chunk from its first byte, keeping the first positions visited.
void ParallelFramer::FrameGuess(Chunk& chunk) const {
  auto begin_at = [&](int64_t position) {
    chunk.visits.clear();
    chunk.reaches.clear();
    chunk.records = chunk.last_position = chunk.last_end = 0;
    return position;
  };
  int64_t position = begin_at(chunk.first);
  size_t without_end = 0;  // visits from here on wait for the end of the next record
  int64_t next_step = INT64_MAX;  // past the last record's end; none before the first
  while (position < chunk.end) {
    if (chunk.visits.size() == kVisits && without_end == kVisits)
      return FrameRest(chunk, position, next_step);
    if (chunk.visits.size() < kVisits) chunk.visits.push_back({position, chunk.records, 0});
    const Step step = chunk.StepAt(position, file_size_);
    if (step.kind == StepKind::kRecord) {
      for (; without_end < chunk.visits.size(); ++without_end)
        chunk.visits[without_end].next_end = step.next;
      if (step.next >= next_step) chunk.reaches.push_back({chunk.records, step.next});
      if (step.next >= next_step || chunk.records == 0) next_step = NextStepAfter(step.next);
      ++chunk.records;
      chunk.last_position = position;
      chunk.last_end = position = step.next;
    } else if (step.kind == StepKind::kSkip) {
      position = step.next;
    } else if (step.kind == StepKind::kZeroLength && chunk.visits.size() < kVisits) {
      position = begin_at(position + 1);  // damage a wrong guess met: guess again after it
      without_end = 0;
      next_step = INT64_MAX;
    } else {
      chunk.stop = step.kind == StepKind::kZeroLength ? Chunk::Stop::kZeroLength
                                                      : Chunk::Stop::kOver;
      chunk.exit = position;
      return;
    }
  }
  chunk.stop = Chunk::Stop::kLeft;
  chunk.exit = position;
}

// Frames the rest of the chunk from position as FrameGuess does once it keeps no more visits,
// in a loop of its own over locals: most of a chunk is framed here.
void ParallelFramer::FrameRest(Chunk& chunk, int64_t position, int64_t next_step) const {
  int64_t records = chunk.records, last_position = chunk.last_position, last_end = chunk.last_end;
  Chunk::Stop stop = Chunk::Stop::kLeft;
  while (position < chunk.end) {
    const Step step = chunk.StepAt(position, file_size_);
    if (step.kind == StepKind::kRecord) [[likely]] {
      if (step.next >= next_step || records == 0) {
        if (records != 0) chunk.reaches.push_back({records, step.next});
        next_step = NextStepAfter(step.next);
      }
      ++records;
      last_position = position;
      last_end = position = step.next;
    } else if (step.kind == StepKind::kSkip) {
      position = step.next;
    } else {
      stop = step.kind == StepKind::kZeroLength ? Chunk::Stop::kZeroLength : Chunk::Stop::kOver;
      break;
    }
  }
  chunk.records = records;
  chunk.last_position = last_position;
  chunk.last_end = last_end;
  chunk.stop = stop;
  chunk.exit = position;
}

void ParallelFramer::Work(FileReader& reader) {
  for (;;) {
    std::unique_lock lock(mutex_);
    asked_cv_.wait(lock, [&] {
      return stopping_ || (next_chunk_ <= last_chunk_ && next_chunk_ < consumed_ + ring_size() &&
                           !Slot(next_chunk_).busy);
    });
    if (stopping_) return;
    const int64_t number = next_chunk_++;
    Chunk& chunk = Slot(number);
    chunk.busy = true;
    chunk.done = false;
    lock.unlock();
    Read(reader, chunk, number);
    if (chunk.read_whole) FrameGuess(chunk);
    lock.lock();
    chunk.number = number;
    chunk.done = true;
    chunk.busy = false;
    const bool awaited = awaited_ == number;
    const bool passed_over = number < consumed_;  // the caller framed it: the slot came free
    lock.unlock();
    if (awaited) done_cv_.notify_one();
    if (passed_over) asked_cv_.notify_one();
  }
}

ParallelFramer::Outcome ParallelFramer::FrameFrom(ScanPoint from, int64_t step_bytes,
                                                  const StepReached& step_reached) {
  {
    std::lock_guard lock(mutex_);
    step_bytes_ = step_bytes;
  }
  Walk walk(*this, from, step_reached);
  if (from.file_position > file_size_ || from.file_position < 1) return walk.outcome();
  const int64_t first_chunk = (from.file_position - 1) / chunk_bytes_;
  {
    std::lock_guard lock(mutex_);
    next_chunk_ = consumed_ = first_chunk;
    last_chunk_ = (file_size_ - 1) / chunk_bytes_;
  }
  asked_cv_.notify_all();
  for (int64_t number = first_chunk; number <= last_chunk_; ++number) {
    Chunk& slot = Slot(number);
    // No thread has begun the chunk, or the one reading it is kept off the processor: this
    // thread reads it, into a chunk of its own, and frames it alone.
    bool own = false;
    {
      std::unique_lock lock(mutex_);
      own = next_chunk_ == number;
      if (own) {
        ++next_chunk_;
      } else {
        awaited_ = number;
        own = !done_cv_.wait_for(lock, kPatience,
                                 [&] { return slot.done && slot.number == number; });
      }
    }
    Chunk& chunk = own ? *spare_ : slot;
    if (own) {
      Read(checker_, chunk, number);
      chunk.visits.clear();
    }
    // The threads read far ahead: a file cut meanwhile ends the framing where it stands.
    const bool going_on = !chunk.read_whole || checker_.CurrentSize() < file_size_
                              ? walk.ReadFailed()
                              : walk.position() >= chunk.end || walk.Through(chunk);
    {
      std::lock_guard lock(mutex_);
      if (!own) slot.done = false;
      consumed_ = number + 1;
    }
    asked_cv_.notify_one();  // a slot came free
    if (!going_on) break;
  }
  return walk.outcome();
}

}  // namespace kavu
