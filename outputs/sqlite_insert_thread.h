// SqliteInsertThread: a thread of its own that inserts the sqlite output's full blocks of rows
// while the run fills the next one, so that the library's work for the rows (binding and
// running the statements) overlaps the decoding and the row building that make them. Up to
// kMaxPending blocks are pending at a time, inserted in the order asked; the owner asks with
// Start and learns whether the oldest went in with Wait. Once an insert fails, the blocks
// asked after it are not inserted. The thread is started at the first Start and lives until
// Stop (or the destruction); when none can be started, Start inserts the block itself before
// it returns.
//
// While a block is pending the owner touches neither it nor the database connection: the
// connection is used by one thread at a time, handed over at Start and back at Wait.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace kavu {

class SqliteInsertThread {
 public:
  // Enough for the inserts to go on through the few milliseconds in which a busy machine
  // leaves the owner's thread unscheduled, and the other way round.
  static constexpr int kMaxPending = 3;
  // Inserts the owner's block number `block`; false when it failed.
  using InsertBlock = std::function<bool(size_t block)>;

  explicit SqliteInsertThread(InsertBlock insert) : insert_(std::move(insert)) {}
  SqliteInsertThread(const SqliteInsertThread&) = delete;
  SqliteInsertThread& operator=(const SqliteInsertThread&) = delete;
  ~SqliteInsertThread() { Stop(); }

  // Has the thread insert block after those pending before. REQUIRES: pending() < kMaxPending.
  void Start(size_t block);
  // Inserts started and not yet waited for.
  int pending() const { return static_cast<int>(asked_ - collected_); }
  // Waits for the oldest pending insert to end; false when it failed or was not made after
  // one that failed. REQUIRES: pending() > 0.
  bool Wait();
  // Waits for every pending insert; false when one of them failed.
  bool WaitAll();
  // WaitAll and joins the thread; the inserts asked after are made whatever those before
  // came to.
  void Stop();

 private:
  struct Request {
    size_t block = 0;
    bool inserted = false;
    bool done = false;
  };

  void Run();
  bool StartThread();
  // Makes the insert of request, unless one before it failed.
  void Make(Request& request);
  Request& Numbered(int64_t sequence) { return requests_[sequence % kMaxPending]; }

  const InsertBlock insert_;
  std::mutex mutex_;
  std::condition_variable asked_cv_;  // the thread: an insert was asked for, or stopping_ set
  std::condition_variable ended_cv_;  // the owner: an insert ended
  std::thread thread_;
  Request requests_[kMaxPending];
  // Inserts by their number in the order asked: [collected_, asked_) are pending, and of
  // those [collected_, begun_) were taken by the thread. asked_ and collected_ are the owner's.
  int64_t collected_ = 0;
  int64_t begun_ = 0;
  int64_t asked_ = 0;
  // An insert failed: the inserts after it are not made. Only the thread that inserts (the
  // owner's while none runs) reads and sets it.
  bool failed_ = false;
  bool stopping_ = false;
};

}  // namespace kavu
