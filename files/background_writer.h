// BackgroundWriter: a thread of its own that writes one buffer to a FileWriter while its owner
// fills the next, so that the system's copy of the output overlaps the work that makes it.
// One write is under way at a time: the owner starts it with Start and learns how much of it
// reached the file with Wait, in the order of its buffers. The thread is started at the first
// Start and lives until Stop (or the destruction); when none can be started, Start writes the
// buffer itself before it returns, and Wait returns what that write did.
//
// The owner touches neither the FileWriter nor the buffer between a Start and its Wait.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

#include "files/file_writer.h"

namespace kavu {

class BackgroundWriter {
 public:
  explicit BackgroundWriter(FileWriter& file) : file_(file) {}
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;
  ~BackgroundWriter() { Stop(); }

  // Has the thread write the `size` bytes at data, as FileWriter::Write does.
  // REQUIRES: no write is under way (busy() is false).
  void Start(const char* data, size_t size);
  // True between a Start and its Wait.
  bool busy() const { return busy_; }
  // Waits for the write under way to end and returns how many of its bytes reached the file.
  // REQUIRES: busy().
  size_t Wait();
  // Waits for the write under way, if any, and joins the thread.
  void Stop();

 private:
  void Run();
  bool StartThread();

  FileWriter& file_;
  std::mutex mutex_;
  std::condition_variable asked_cv_;  // the thread: a write was asked for, or stopping_ set
  std::condition_variable ended_cv_;  // the owner: the write ended
  std::thread thread_;
  const char* data_ = nullptr;
  size_t size_ = 0;
  size_t written_ = 0;
  bool asked_ = false;  // a write waits for the thread
  bool ended_ = false;  // the write asked for last has ended
  bool stopping_ = false;
  bool busy_ = false;  // the owner's own: a Start not yet waited for
};

}  // namespace kavu
