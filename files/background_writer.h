// BackgroundWriter: a thread of its own that writes its owner's buffers to a FileWriter while
// the owner fills the next ones, so that the system's copy of the output overlaps the work
// that makes it. Up to kMaxPending writes are pending at a time, made in the order asked, so
// that the thread goes from one buffer to the next without waiting for its owner; the owner
// asks with Start and learns how much of the oldest reached the file with Wait. Once a write
// falls short (the file takes no more), the writes asked after it are not made. The thread is
// started at the first Start and lives until Stop (or the destruction); when none can be
// started, Start writes the buffer itself before it returns, as StartLast does while no thread
// runs.
//
// The owner touches neither the FileWriter nor a pending write's buffer between its Start and
// its Wait.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

#include "files/file_writer.h"

namespace kavu {

class BackgroundWriter {
 public:
  static constexpr int kMaxPending = 2;

  explicit BackgroundWriter(FileWriter& file) : file_(file) {}
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;
  ~BackgroundWriter() { Stop(); }

  // Has the thread write the `size` bytes at data, as FileWriter::Write does, after the
  // writes pending before. REQUIRES: pending() < kMaxPending.
  void Start(const char* data, size_t size);
  // Start for an owner's last buffer: when no thread has started yet (the whole output fits
  // one buffer), the owner's thread writes it before this returns, and no thread is started.
  void StartLast(const char* data, size_t size);
  // Writes started and not yet waited for.
  int pending() const { return static_cast<int>(asked_ - collected_); }
  // Waits for the oldest pending write to end and returns how many of its bytes reached the
  // file: 0 for a write asked after one that fell short. REQUIRES: pending() > 0.
  size_t Wait();
  // Waits for every pending write and joins the thread; the next Start writes whatever the
  // writes before came to.
  void Stop();

 private:
  struct Request {
    const char* data = nullptr;
    size_t size = 0;
    size_t written = 0;
    bool done = false;
  };

  void Run();
  bool StartThread();
  // Makes the write asked now on the owner's thread, ended before this returns.
  void MakeOnOwnersThread(const char* data, size_t size);
  // Makes the write of request, unless one before it fell short.
  void Make(Request& request);
  Request& Numbered(int64_t sequence) { return requests_[sequence % kMaxPending]; }

  FileWriter& file_;
  std::mutex mutex_;
  std::condition_variable asked_cv_;  // the thread: a write was asked for, or stopping_ set
  std::condition_variable ended_cv_;  // the owner: a write ended
  std::thread thread_;
  Request requests_[kMaxPending];
  // Writes by their number in the order asked: [collected_, asked_) are pending, and of those
  // [collected_, begun_) were taken by the thread. asked_ and collected_ are the owner's.
  int64_t collected_ = 0;
  int64_t begun_ = 0;
  int64_t asked_ = 0;
  bool fell_short_ = false;  // a write fell short: the writes after it are not made
  bool stopping_ = false;
};

}  // namespace kavu
