// InOrderThread: a thread of its own that does its owner's jobs one after another, in the
// order asked, while the owner prepares the next ones (the output file's writes, the sqlite
// output's inserts). Up to kMaxPending jobs are pending at a time, so that the thread goes
// from one job to the next without waiting for its owner; the owner asks with Start and takes
// the oldest job back, with its outcome, from Wait. Once a job fails, the jobs asked after it
// are not done: they come back as they were asked. The thread is started at the first Start
// and lives until Stop (or the destruction); when none can be started, Start does the job on
// the owner's thread before it returns, as StartOnOwnersThread does.
//
// The owner touches nothing a pending job uses between its Start and its Wait.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace kavu {

template <typename Job, int kMaxPendingJobs>
class InOrderThread {
 public:
  static constexpr int kMaxPending = kMaxPendingJobs;
  // Does the job, setting its outcome in it; false when it failed.
  using DoJob = std::function<bool(Job&)>;

  explicit InOrderThread(DoJob job) : do_job_(std::move(job)) {}
  InOrderThread(const InOrderThread&) = delete;
  InOrderThread& operator=(const InOrderThread&) = delete;
  ~InOrderThread() { Stop(); }

  // Whether the thread has been started (and not stopped since).
  bool running() const { return thread_.joinable(); }
  // Jobs started and not yet waited for.
  int pending() const { return static_cast<int>(asked_ - collected_); }

  // Has the thread do job after those pending before. REQUIRES: pending() < kMaxPending.
  void Start(const Job& job) {
    if (!StartThread()) return StartOnOwnersThread(job);
    {
      std::lock_guard lock(mutex_);
      Numbered(asked_++) = {job, false};
    }
    asked_cv_.notify_one();
  }

  // Does job on the owner's thread, ended before this returns, in its turn after the jobs
  // pending before (REQUIRES: no thread runs, or none is pending).
  void StartOnOwnersThread(const Job& job) {
    std::lock_guard lock(mutex_);
    Slot& slot = Numbered(asked_++);
    slot = {job, false};
    ++begun_;
    Do(slot.job);
    slot.done = true;
  }

  // Waits for the oldest pending job to end and gives it back. REQUIRES: pending() > 0.
  Job Wait() {
    std::unique_lock lock(mutex_);
    Slot& oldest = Numbered(collected_);
    ended_cv_.wait(lock, [&] { return oldest.done; });
    ++collected_;
    return oldest.job;
  }

  // Waits for every pending job and joins the thread; the next Start does its job whatever
  // the jobs before came to.
  void Stop() {
    while (pending() > 0) Wait();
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

 private:
  struct Slot {
    Job job{};
    bool done = false;
  };

  bool StartThread() {
    if (thread_.joinable()) return true;
    stopping_ = false;
    try {
      thread_ = std::thread([this] { Run(); });
      return true;
    } catch (const std::system_error&) {  // no thread to spare: the owner's thread does it
      return false;
    }
  }

  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      asked_cv_.wait(lock, [&] { return stopping_ || begun_ < asked_; });
      if (stopping_) return;
      Slot& slot = Numbered(begun_++);
      lock.unlock();
      Do(slot.job);
      lock.lock();
      slot.done = true;
      ended_cv_.notify_one();
    }
  }

  // Does job, unless one before it failed.
  void Do(Job& job) {
    if (!failed_ && !do_job_(job)) failed_ = true;
  }

  Slot& Numbered(int64_t sequence) { return slots_[sequence % kMaxPending]; }

  const DoJob do_job_;
  std::mutex mutex_;
  std::condition_variable asked_cv_;  // the thread: a job was asked for, or stopping_ set
  std::condition_variable ended_cv_;  // the owner: a job ended
  std::thread thread_;
  Slot slots_[kMaxPending];
  // Jobs by their number in the order asked: [collected_, asked_) are pending, and of those
  // [collected_, begun_) were taken by the thread. asked_ and collected_ are the owner's.
  int64_t collected_ = 0;
  int64_t begun_ = 0;
  int64_t asked_ = 0;
  // A job failed: the jobs after it are not done. Only the thread that does the jobs (the
  // owner's while none runs) reads and sets it.
  bool failed_ = false;
  bool stopping_ = false;
};

}  // namespace kavu
