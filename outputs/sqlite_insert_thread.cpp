/*
 * Passes block numbers to one worker thread as numbered requests under a mutex: asked_ counts
 * those started, begun_ those taken up, collected_ those waited for. Start wakes the worker, Run
 * makes the insert and marks it done, and Wait collects the outcomes in the order asked.
 */
#include "outputs/sqlite_insert_thread.h"

#include <system_error>

namespace kavu {

bool SqliteInsertThread::StartThread() {
  if (thread_.joinable()) return true;
  stopping_ = false;
  try {
    thread_ = std::thread([this] { Run(); });
    return true;
  } catch (const std::system_error&) {  // no thread to spare: the owner's thread inserts
    return false;
  }
}

void SqliteInsertThread::Make(Request& request) {
  request.inserted = !failed_ && insert_(request.block);
  if (!request.inserted) failed_ = true;
}

void SqliteInsertThread::Start(size_t block) {
  if (!StartThread()) {
    std::lock_guard lock(mutex_);
    Request& request = Numbered(asked_++);
    request = {block, false, false};
    // Counts the request as taken up, so that a thread started by a later call does not insert the
    // block again.
    ++begun_;
    Make(request);
    request.done = true;
    return;
  }
  {
    std::lock_guard lock(mutex_);
    Numbered(asked_++) = {block, false, false};
  }
  asked_cv_.notify_one();
}

bool SqliteInsertThread::Wait() {
  std::unique_lock lock(mutex_);
  Request& oldest = Numbered(collected_);
  ended_cv_.wait(lock, [&] { return oldest.done; });
  ++collected_;
  return oldest.inserted;
}

bool SqliteInsertThread::WaitAll() {
  // Wait stands before inserted in the condition, so the remaining requests are collected even
  // after a failure.
  bool inserted = true;
  while (pending() > 0) inserted = Wait() && inserted;
  return inserted;
}

void SqliteInsertThread::Stop() {
  WaitAll();
  if (thread_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    asked_cv_.notify_one();
    thread_.join();
  }
  failed_ = false;
}

void SqliteInsertThread::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    asked_cv_.wait(lock, [&] { return stopping_ || begun_ < asked_; });
    if (stopping_) return;
    Request& request = Numbered(begun_++);
    // Unlocked during the insert, so that the owner can start further requests meanwhile.
    lock.unlock();
    Make(request);
    lock.lock();
    request.done = true;
    ended_cv_.notify_one();
  }
}

}  // namespace kavu
