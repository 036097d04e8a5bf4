// BackgroundReader: threads of its own that make one FileReader read while its owner works
// on the bytes read before, so that the copy of the next parts of a file overlaps the work on
// the current one, and several copies overlap each other. Up to kMaxPending reads are pending
// at a time; kThreads threads take them in the order asked, each read on whichever thread is
// free, so the threads go from one read to the next without waiting for their owner. The
// owner asks with Start and collects the oldest with Wait, or drops them all with Cancel. The
// threads are started at the first Start and live until Stop (or the destruction): a few per
// reader, not one per read.
//
// The owner touches neither the FileReader nor a pending read's buffer between its Start and
// the Wait or Cancel that ends it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "files/file_reader.h"

namespace kavu {

class BackgroundReader {
 public:
  static constexpr int kThreads = 4;
  static constexpr int kMaxPending = kThreads + 1;

  explicit BackgroundReader(FileReader& file) : file_(file) {}
  BackgroundReader(const BackgroundReader&) = delete;
  BackgroundReader& operator=(const BackgroundReader&) = delete;
  ~BackgroundReader() { Stop(); }

  // Has a thread read `size` bytes at offset (0-based) into out, as FileReader::ReadAt does.
  // Returns false when no thread could be started: nothing was asked then.
  // REQUIRES: fewer than kMaxPending reads are pending.
  bool Start(int64_t offset, uint8_t* out, size_t size);
  // Waits for the oldest pending read to end and returns what ReadAt returned for it.
  // REQUIRES: a read is pending.
  int64_t Wait();
  // Ends every pending read: those no thread has begun are never made, those under way are
  // waited for.
  void Cancel();
  // Cancels the pending reads and joins the threads.
  void Stop();

 private:
  struct Request {
    int64_t offset = 0;
    uint8_t* out = nullptr;
    size_t size = 0;
    int64_t got = 0;
    bool done = false;
  };

  void Run();
  Request& Numbered(int64_t sequence) { return requests_[sequence % kMaxPending]; }

  FileReader& file_;
  std::mutex mutex_;
  std::condition_variable asked_cv_;  // the threads: a read was asked for, or stopping_ set
  std::condition_variable ended_cv_;  // the owner: a read ended
  std::vector<std::thread> threads_;
  Request requests_[kMaxPending];
  // Reads by their number in the order asked: [collected_, asked_) are pending, and of
  // those [collected_, begun_) were taken by a thread.
  int64_t collected_ = 0;
  int64_t begun_ = 0;
  int64_t asked_ = 0;
  int reading_ = 0;  // reads under way
  bool stopping_ = false;
};

}  // namespace kavu
