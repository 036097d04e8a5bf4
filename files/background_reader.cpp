#include "files/background_reader.h"

#include <system_error>

namespace kavu {

bool BackgroundReader::Start(int64_t offset, uint8_t* out, size_t size) {
  if (!thread_.joinable()) {
    stopping_ = false;
    try {
      thread_ = std::thread(&BackgroundReader::Run, this);
    } catch (const std::system_error&) {  // no thread to spare: the owner reads itself
      return false;
    }
  }
  {
    std::lock_guard lock(mutex_);
    Pending(asked_) = {offset, out, size, 0};
    ++asked_;
  }
  changed_.notify_all();
  return true;
}

int64_t BackgroundReader::Wait() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return done_ > 0; });
  const int64_t got = Pending(0).got;
  oldest_ = (oldest_ + 1) % kMaxPending;
  --asked_;
  --done_;
  return got;
}

void BackgroundReader::Cancel() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !reading_; });
  asked_ = 0;
  done_ = 0;
}

void BackgroundReader::Stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
  asked_ = 0;
  done_ = 0;
}

void BackgroundReader::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || done_ < asked_; });
    if (stopping_) return;
    const Request request = Pending(done_);
    reading_ = true;
    lock.unlock();
    const int64_t got = file_.ReadAt(request.offset, request.out, request.size);
    lock.lock();
    Pending(done_).got = got;
    ++done_;
    reading_ = false;
    changed_.notify_all();
  }
}

}  // namespace kavu
