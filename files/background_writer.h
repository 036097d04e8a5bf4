// BackgroundWriter: a thread of its own that writes its owner's buffers to a FileWriter while
// the owner fills the next ones (an InOrderThread), so that the system's copy of the output
// overlaps the work that makes it. Up to kMaxPending writes are pending at a time, made in the order asked, so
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

#include <cstddef>

#include "files/file_writer.h"
#include "files/in_order_thread.h"

namespace kavu {

class BackgroundWriter {
 public:
  static constexpr int kMaxPending = 2;

  explicit BackgroundWriter(FileWriter& file)
      : writes_([&file](Write& write) {
          write.written = file.Write(write.data, write.size);
          return write.written == write.size;
        }) {}

  // Has the thread write the `size` bytes at data, as FileWriter::Write does, after the
  // writes pending before. REQUIRES: pending() < kMaxPending.
  void Start(const char* data, size_t size) { writes_.Start({data, size, 0}); }
  // Start for an owner's last buffer: when no thread has started yet (the whole output fits
  // one buffer), the owner's thread writes it before this returns, and no thread is started.
  void StartLast(const char* data, size_t size) {
    if (writes_.running())
      writes_.Start({data, size, 0});
    else
      writes_.StartOnOwnersThread({data, size, 0});
  }
  // Writes started and not yet waited for.
  int pending() const { return writes_.pending(); }
  // Waits for the oldest pending write to end and returns how many of its bytes reached the
  // file: 0 for a write asked after one that fell short. REQUIRES: pending() > 0.
  size_t Wait() { return writes_.Wait().written; }
  // Waits for every pending write and joins the thread; the next Start writes whatever the
  // writes before came to.
  void Stop() { writes_.Stop(); }

 private:
  struct Write {
    const char* data = nullptr;
    size_t size = 0;
    size_t written = 0;
  };

  InOrderThread<Write, kMaxPending> writes_;
};

}  // namespace kavu
