// Fuzz target: the traffic scan of arbitrary bytes with two decoding threads, each framing its
// chunks of the file from a guessed start, against the scan alone.
//
// Input: byte 0 picks the bucket (none, or one of the five) and the chunk size (1 to 61 bytes
// plus a sixteenth of the file, so that no file takes more than a few dozen chunks); the rest
// is the billing file.
//
// Invariant: the threads give the report (ending, where it stopped, the rejection, the counts
// of every kind, the buckets, the gaps, the longest quiet time and whether it is exact, the
// first and the last call) and the progress values of the scan alone.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analyse/traffic_scan.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/memory_file.h"

namespace kavu::fuzz {
namespace {

constexpr size_t kSmallChunkFetches = 16;

struct ScannedTraffic {
  TrafficReport report;
  std::vector<int64_t> progress;
};

ScannedTraffic ScanTrafficOf(const std::string& path, std::optional<TrafficBucket> bucket,
                             const TrafficThreads& threads) {
  ScannedTraffic scanned;
  scanned.report = ScanTraffic(
      path, bucket, [&](int64_t position, int64_t) { scanned.progress.push_back(position); },
      threads);
  return scanned;
}

// The traffic scan with two decoding threads in small chunks, each framed from a guess,
// against the scan alone: the same report and progress.
void CheckTrafficThreads(const std::string& path, uint8_t pick, std::span<const uint8_t> bytes) {
  const std::optional<TrafficBucket> bucket =
      pick % 3 == 0 ? std::optional<TrafficBucket>{} : kTrafficBuckets[pick % 5];
  const ScannedTraffic alone = ScanTrafficOf(path, bucket, {0});
  // 1 to 61 bytes plus a sixteenth of the file: no file takes more than 16 chunks and more.
  const int64_t chunk = 1 + pick % 61 + static_cast<int64_t>(bytes.size() / kSmallChunkFetches);
  const ScannedTraffic shared = ScanTrafficOf(path, bucket, {2, chunk});
  const TrafficReport& a = alone.report;
  const TrafficReport& b = shared.report;
  FUZZ_CHECK(a.ending == b.ending && a.stopped_at == b.stopped_at);
  FUZZ_CHECK(a.rejection.verdict == b.rejection.verdict);
  FUZZ_CHECK(a.rejection.package == b.rejection.package);
  FUZZ_CHECK(a.records == b.records && a.calls == b.calls && a.untimed == b.untimed);
  FUZZ_CHECK(a.impossible_time == b.impossible_time && a.bucket == b.bucket);
  FUZZ_CHECK(a.counts.size() == b.counts.size() && a.gaps.size() == b.gaps.size());
  for (size_t i = 0; i < a.counts.size(); ++i)
    FUZZ_CHECK(a.counts[i].start == b.counts[i].start && a.counts[i].calls == b.counts[i].calls &&
               a.counts[i].duration == b.counts[i].duration);
  for (size_t i = 0; i < a.gaps.size(); ++i)
    FUZZ_CHECK(a.gaps[i].start == b.gaps[i].start && a.gaps[i].end == b.gaps[i].end &&
               a.gaps[i].quiet_from == b.gaps[i].quiet_from &&
               a.gaps[i].quiet_to == b.gaps[i].quiet_to);
  FUZZ_CHECK(a.longest_quiet.has_value() == b.longest_quiet.has_value());
  if (a.longest_quiet)
    FUZZ_CHECK(a.longest_quiet->from == b.longest_quiet->from &&
               a.longest_quiet->to == b.longest_quiet->to);
  FUZZ_CHECK(a.longest_quiet_exact == b.longest_quiet_exact);
  FUZZ_CHECK(a.first_call == b.first_call && a.last_call == b.last_call);
  FUZZ_CHECK(alone.progress == shared.progress);
}

}  // namespace
}  // namespace kavu::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kavu;
  if (size == 0) return 0;
  static fuzz::MemoryFile file;
  const std::span<const uint8_t> bytes(data + 1, size - 1);
  file.Assign(bytes);
  fuzz::CheckTrafficThreads(file.path(), data[0], bytes);
  return 0;
}
