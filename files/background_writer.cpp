/*
 * Writes an owner's buffers in the order asked, on one thread or, when none runs, on the owner's.
 * Start queues a request, Run makes it with the mutex released, and Wait returns the bytes written
 * for the oldest. After a short write, fell_short_ makes later requests report 0 bytes until Stop
 * clears it.
 */
#include "files/background_writer.h"

#include <system_error>

namespace kavu {

bool BackgroundWriter::StartThread() {
  if (thread_.joinable()) return true;
  stopping_ = false;
  try {
    thread_ = std::thread([this] { Run(); });
    return true;
  } catch (const std::system_error&) {  // no thread to spare: the owner's thread writes
    return false;
  }
}

// Run calls this without the mutex: fell_short_ needs none, because requests are made on one
// thread at a time and Stop resets it after the join.
void BackgroundWriter::Make(Request& request) {
  request.written = fell_short_ ? 0 : file_.Write(request.data, request.size);
  if (request.written < request.size) fell_short_ = true;
}

void BackgroundWriter::Start(const char* data, size_t size) {
  if (!StartThread()) return MakeOnOwnersThread(data, size);
  {
    std::lock_guard lock(mutex_);
    Numbered(asked_++) = {data, size, 0, false};
  }
  asked_cv_.notify_one();
}

void BackgroundWriter::StartLast(const char* data, size_t size) {
  if (!thread_.joinable()) return MakeOnOwnersThread(data, size);
  Start(data, size);
}

void BackgroundWriter::MakeOnOwnersThread(const char* data, size_t size) {
  std::lock_guard lock(mutex_);
  Request& request = Numbered(asked_++);
  request = {data, size, 0, false};
  // Counts the request as begun, so that a thread started later doesn't write it again.
  ++begun_;
  Make(request);
  request.done = true;
}

size_t BackgroundWriter::Wait() {
  std::unique_lock lock(mutex_);
  Request& oldest = Numbered(collected_);
  ended_cv_.wait(lock, [&] { return oldest.done; });
  ++collected_;
  return oldest.written;
}

// Collects the pending writes before setting stopping_, since Run then returns even with requests
// still queued.
void BackgroundWriter::Stop() {
  while (pending() > 0) Wait();
  if (thread_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    asked_cv_.notify_one();
    thread_.join();
  }
  fell_short_ = false;
}

void BackgroundWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    asked_cv_.wait(lock, [&] { return stopping_ || begun_ < asked_; });
    if (stopping_) return;
    Request& request = Numbered(begun_++);
    lock.unlock();
    Make(request);
    lock.lock();
    request.done = true;
    ended_cv_.notify_one();
  }
}

}  // namespace kavu
