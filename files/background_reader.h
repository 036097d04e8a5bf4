// BackgroundReader: a thread of its own that makes one FileReader read while its owner works
// on the bytes read before, so that the copy of the next part of a file overlaps the work on
// the current one. Up to two reads are pending at a time, made one after the other in the
// order asked: the thread goes on to the second without waiting for its owner. The owner asks
// with Start and collects the oldest with Wait, or drops them all with Cancel. The thread is
// started at the first Start and lives until Stop (or the destruction): one per reader, not
// one per read.
//
// The owner touches neither the FileReader nor a pending read's buffer between its Start and
// the Wait or Cancel that ends it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

#include "files/file_reader.h"

namespace kavu {

class BackgroundReader {
 public:
  static constexpr int kMaxPending = 2;

  explicit BackgroundReader(FileReader& file) : file_(file) {}
  BackgroundReader(const BackgroundReader&) = delete;
  BackgroundReader& operator=(const BackgroundReader&) = delete;
  ~BackgroundReader() { Stop(); }

  // Has the thread read `size` bytes at offset (0-based) into out, as FileReader::ReadAt
  // does, after the reads pending before. Returns false when no thread could be started:
  // nothing was asked then. REQUIRES: fewer than kMaxPending reads are pending.
  bool Start(int64_t offset, uint8_t* out, size_t size);
  // Waits for the oldest pending read to end and returns what ReadAt returned for it.
  // REQUIRES: a read is pending.
  int64_t Wait();
  // Ends every pending read: those the thread has not begun are never made, one under way
  // is waited for.
  void Cancel();
  // Cancels the pending reads and joins the thread.
  void Stop();

 private:
  struct Request {
    int64_t offset = 0;
    uint8_t* out = nullptr;
    size_t size = 0;
    int64_t got = 0;
  };

  void Run();
  Request& Pending(int i) { return requests_[(oldest_ + i) % kMaxPending]; }

  FileReader& file_;
  std::mutex mutex_;
  std::condition_variable changed_;  // a read was asked for or ended, or stopping_ was set
  std::thread thread_;
  Request requests_[kMaxPending];
  int oldest_ = 0;  // index of the oldest pending read
  int asked_ = 0;   // pending reads: asked for and not collected
  int done_ = 0;    // of those, the ones read, from the oldest on
  bool reading_ = false;
  bool stopping_ = false;
};

}  // namespace kavu
