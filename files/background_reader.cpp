/*
 * Passes one owner's reads to a few threads through a ring of request slots. Start fills a slot
 * and wakes a thread, Run takes the lowest number not yet begun and reads with the mutex released,
 * and Wait hands back results in the order asked, even when a later read ends first.
 */
#include "files/background_reader.h"

#include <system_error>

namespace kavu {

bool BackgroundReader::Start(int64_t offset, uint8_t* out, size_t size) {
  if (threads_.empty()) {
    stopping_ = false;
    try {
      for (int i = 0; i < kThreads; ++i) threads_.emplace_back(&BackgroundReader::Run, this);
    } catch (const std::system_error&) {   // fewer threads to spare: the ones started read
      if (threads_.empty()) return false;  // none: the owner reads itself
    }
  }
  {
    std::lock_guard lock(mutex_);
    Numbered(asked_) = {offset, out, size, 0, false};
    ++asked_;
  }
  asked_cv_.notify_one();
  return true;
}

int64_t BackgroundReader::Wait() {
  std::unique_lock lock(mutex_);
  ended_cv_.wait(lock, [this] { return Numbered(collected_).done; });
  return Numbered(collected_++).got;
}

void BackgroundReader::Cancel() {
  std::unique_lock lock(mutex_);
  // Makes Run's wait condition false for untaken reads: with collected_ 3, begun_ 5 and asked_ 7,
  // reads 5 and 6 are dropped, while 3 and 4 are waited for if still under way.
  asked_ = begun_;  // the reads no thread has taken are never made
  ended_cv_.wait(lock, [this] { return reading_ == 0; });
  collected_ = begun_ = asked_;
}

void BackgroundReader::Stop() {
  if (threads_.empty()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  asked_cv_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
  collected_ = begun_ = asked_ = 0;
  reading_ = 0;
}

void BackgroundReader::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    asked_cv_.wait(lock, [this] { return stopping_ || begun_ < asked_; });
    if (stopping_) return;
    Request& request = Numbered(begun_++);
    const Request asked = request;
    ++reading_;
    // The slot can't be reused meanwhile: its number stays pending until done is set, and Cancel
    // waits for reading_ to reach 0.
    lock.unlock();
    const int64_t got = file_.ReadAt(asked.offset, asked.out, asked.size);
    lock.lock();
    request.got = got;
    request.done = true;
    --reading_;
    ended_cv_.notify_one();  // only the owner waits for reads to end
  }
}

}  // namespace kavu
