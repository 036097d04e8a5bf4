// The traffic scan: how the calls of one billing file spread over time. It reads every
// record with a scanner and a call record of its own (the program's shared scan state and
// slots are not touched), counts the calls that carry a date and a time per time bucket,
// with their total duration, and lists the gaps: runs of empty buckets between the first and
// the last call, and the longest time without a call start. Damaged framing or a record that
// does not decode ends the scan with what was counted so far, and the report says where.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analyse/traffic_time.h"
#include "decode/verdict.h"

namespace kavu {

// Without a bucket given, the scan takes the smallest whose table has at most kMaxChosenBars
// bars, or 1 day when even that needs more.
inline constexpr int64_t kMaxChosenBars = 400;

// With a bucket given, a table of more bars than this is refused (kTooManyBuckets).
inline constexpr int64_t kMaxGivenBars = 500'000;

struct TrafficCount {
  int64_t start = 0;     // the bucket's first second
  int64_t calls = 0;     // calls that start in it
  int64_t duration = 0;  // their durations added up, in seconds
};

// A run of empty buckets between two calls.
struct TrafficGap {
  int64_t start = 0;          // the first empty bucket's first second
  int64_t end = 0;            // the second after the last empty bucket
  int64_t empty_buckets = 0;  // (end - start) / bucket
  int64_t quiet_from = 0;     // the last call start before the gap
  int64_t quiet_to = 0;       // the first call start after it
};

// The longest time between two call starts that follow each other in time.
struct QuietTime {
  int64_t from = 0;
  int64_t to = 0;
  int64_t seconds() const { return to - from; }
};

enum class TrafficEnding {
  kComplete,        // every record of the file was read
  kCannotOpen,      // the file cannot be opened, or is not a regular file
  kDamagedFraming,  // a block or a record of length 0 at stopped_at
  kRejectedRecord,  // the record at stopped_at did not decode (verdict says why)
  kTooManyBuckets,  // the given bucket would need more than kMaxGivenBars bars: the
                    // scan ended at the record (at stopped_at) that widened the span
  kReadFailed,      // the system failed to read the file after stopped_at
};

struct TrafficReport {
  TrafficEnding ending = TrafficEnding::kComplete;
  int64_t stopped_at = 0;   // 1-based file position of the damage, when the scan ended on it
  DecodeOutcome rejection;  // kRejectedRecord: what the decoder said
  int64_t file_size = 0;
  int64_t records = 0;          // records counted, the timed and the untimed ones
  int64_t calls = 0;            // records with a date and a time that is a real moment
  int64_t untimed = 0;          // records without a date and a time
  int64_t impossible_time = 0;  // a date or time that does not exist (month 13, hour 25)
  TrafficBucket bucket = TrafficBucket::k1Hour;
  // Every bucket from the first call's to the last call's, the empty ones included; empty
  // when the file has no call.
  std::vector<TrafficCount> counts;
  std::vector<TrafficGap> gaps;
  std::optional<QuietTime> longest_quiet;  // none with fewer than two calls
  // Calls out of time order count as in time order. False only when a call came so late (a
  // reorder window, StartReorder, after a later one) that it split a time between two calls
  // that may have been the longest: longest_quiet is then the longest known, and the longest
  // time without a call may be longer.
  bool longest_quiet_exact = true;

  int64_t first_call = 0;  // the earliest and the latest call start, when there are calls
  int64_t last_call = 0;
};

// Called while the scan runs with the file position reached, at most about 300 times a
// file; the window lets its events run there.
using TrafficProgress = std::function<void(int64_t position, int64_t file_size)>;

// How a scan shares out its decoding: threads that decode batches of records ahead of it
// (0: it decodes every record itself; kTrafficWorkersByFile: one per core, at most 16, for a
// file of more than 8 batches and none for a smaller one, where starting them costs more
// than they save), and the input bytes of a batch. The report is the same for any choice.
inline constexpr int kTrafficWorkersByFile = -1;
struct TrafficThreads {
  int workers = kTrafficWorkersByFile;
  int64_t batch_bytes = int64_t{256} << 10;
};

// Scans the file at path. With no bucket given, it is chosen from the span of the calls.
TrafficReport ScanTraffic(const std::string& path, std::optional<TrafficBucket> bucket = {},
                          const TrafficProgress& progress = {}, const TrafficThreads& threads = {});

}  // namespace kavu
