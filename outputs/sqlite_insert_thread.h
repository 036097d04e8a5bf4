// SqliteInsertThread: a thread of its own (an InOrderThread) that inserts the sqlite output's
// full blocks of rows while the run fills the next one, so that the library's work for the rows (binding and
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

#include <cstddef>
#include <functional>
#include <utility>

#include "files/in_order_thread.h"

namespace kavu {

class SqliteInsertThread {
 public:
  // Enough for the inserts to go on through the few milliseconds in which a busy machine
  // leaves the owner's thread unscheduled, and the other way round.
  static constexpr int kMaxPending = 3;
  // Inserts the owner's block number `block`; false when it failed.
  using InsertBlock = std::function<bool(size_t block)>;

  explicit SqliteInsertThread(InsertBlock insert)
      : inserts_([insert = std::move(insert)](Insert& job) {
          job.inserted = insert(job.block);
          return job.inserted;
        }) {}

  // Has the thread insert block after those pending before. REQUIRES: pending() < kMaxPending.
  void Start(size_t block) { inserts_.Start({block, false}); }
  // Inserts started and not yet waited for.
  int pending() const { return inserts_.pending(); }
  // Waits for the oldest pending insert to end; false when it failed or was not made after
  // one that failed. REQUIRES: pending() > 0.
  bool Wait() { return inserts_.Wait().inserted; }
  // Waits for every pending insert; false when one of them failed.
  bool WaitAll() {
    bool inserted = true;
    while (pending() > 0) inserted = Wait() && inserted;
    return inserted;
  }
  // WaitAll and joins the thread; the inserts asked after are made whatever those before
  // came to.
  void Stop() { inserts_.Stop(); }

 private:
  struct Insert {
    size_t block = 0;
    bool inserted = false;
  };

  InOrderThread<Insert, kMaxPending> inserts_;
};

}  // namespace kavu
