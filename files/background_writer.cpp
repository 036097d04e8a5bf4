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

void BackgroundWriter::Start(const char* data, size_t size) {
  busy_ = true;
  if (!StartThread()) {
    written_ = file_.Write(data, size);
    ended_ = true;
    return;
  }
  {
    std::lock_guard lock(mutex_);
    data_ = data;
    size_ = size;
    ended_ = false;
    asked_ = true;
  }
  asked_cv_.notify_one();
}

size_t BackgroundWriter::Wait() {
  std::unique_lock lock(mutex_);
  ended_cv_.wait(lock, [&] { return ended_; });
  busy_ = false;
  return written_;
}

void BackgroundWriter::Stop() {
  if (busy_) Wait();
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  asked_cv_.notify_one();
  thread_.join();
}

void BackgroundWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    asked_cv_.wait(lock, [&] { return asked_ || stopping_; });
    if (stopping_) return;
    asked_ = false;
    const char* const data = data_;
    const size_t size = size_;
    lock.unlock();
    const size_t written = file_.Write(data, size);
    lock.lock();
    written_ = written;
    ended_ = true;
    ended_cv_.notify_one();
  }
}

}  // namespace kavu
