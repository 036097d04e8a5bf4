// The traffic scan with decoding threads: for any file, any number of threads and any batch
// size, the report and the progress are those of the scan that decodes every record itself,
// also where damage, a rejected record, a given bucket too small or the end of the file ends
// the scan inside a batch, and where a thread's framing from a guessed start takes blocks and
// units for records until it meets the file's own.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/traffic/traffic_fixture.h"
#include "tools/billing_generator.h"

namespace kavu::traffic_test {
namespace {

using namespace fixture;

struct Scanned {
  TrafficReport report;
  std::vector<int64_t> progress;
};

Scanned Scan(const std::string& path, std::optional<TrafficBucket> bucket,
             const TrafficThreads& threads) {
  Scanned scanned;
  scanned.report = ScanTraffic(
      path, bucket, [&](int64_t position, int64_t) { scanned.progress.push_back(position); },
      threads);
  return scanned;
}

void ExpectSameReport(const TrafficReport& got, const TrafficReport& want) {
  EXPECT_EQ(got.ending, want.ending);
  EXPECT_EQ(got.stopped_at, want.stopped_at);
  EXPECT_EQ(got.rejection.verdict, want.rejection.verdict);
  EXPECT_EQ(got.rejection.package, want.rejection.package);
  EXPECT_EQ(got.records, want.records);
  EXPECT_EQ(got.calls, want.calls);
  EXPECT_EQ(got.untimed, want.untimed);
  EXPECT_EQ(got.impossible_time, want.impossible_time);
  ExpectSameCounts(got, want);
}

Bytes Generated(int64_t records, std::optional<gen::TimeGap> gap) {
  return gen::GenerateBillingBytes({gen::GenerationRequest::Limit::kRecords, records, 5}, nullptr,
                                   gap);
}

// Bytes that a framing from a wrong start takes for records of every kind: a record byte and
// lengths of 0 to 255, invalid package numbers, blocks of length 0.
Bytes LookAlikes(int count) {
  Bytes bytes;
  for (int i = 0; i < count; ++i) {
    const auto b = static_cast<uint8_t>(i * 37 + 11);
    bytes.insert(bytes.end(), {0x84, static_cast<uint8_t>(i % 7 == 0 ? 0 : b), 0x00, 0x80, 0x63,
                               0x81, static_cast<uint8_t>(i % 5 == 0 ? 0 : b), 0x00, b});
  }
  return bytes;
}

// A block (0x81, its length, then bytes the framing steps over): at most 65535 bytes.
Bytes BlockOf(const Bytes& inside) {
  Bytes block(std::min<size_t>(inside.size() + 3, 65535));
  block[0] = 0x81;
  block[1] = static_cast<uint8_t>(block.size() & 0xFF);
  block[2] = static_cast<uint8_t>(block.size() >> 8);
  std::copy_n(inside.begin(), block.size() - 3, block.begin() + 3);
  return block;
}

TEST(TrafficWorkers, GiveTheReportAndTheProgressOfTheScanAlone) {
  const Bytes in_time_order = Generated(3000, gen::TimeGap{1500, 5});
  const Bytes random_times = Generated(3000, std::nullopt);
  const Bytes half(in_time_order.begin(),
                   in_time_order.begin() + static_cast<std::ptrdiff_t>(in_time_order.size() / 2));
  const Bytes rejected =
      RecordBuilder().NoOwner().Add(DateTimeDuration(24, 3, 4, 10, 0, 0, 5)).Add({99, 0});
  Bytes cut_at_the_end = Concat({in_time_order, CallAt({24, 3, 9, 0, 0, 0})});
  cut_at_the_end.resize(cut_at_the_end.size() - 3);
  const struct {
    const char* name;
    Bytes file;
    std::optional<TrafficBucket> bucket;
  } cases[] = {
      {"calls in time order, with a gap", in_time_order, {}},
      {"calls at random times", random_times, {}},
      {"random times by the hour", random_times, TrafficBucket::k1Hour},
      {"a given bucket too small for the span", random_times, TrafficBucket::k1Minute},
      {"a block of length 0 in the middle", Concat({half, {0x81, 0, 0}, in_time_order}), {}},
      {"a record of length 0 in the middle", Concat({half, {0x84, 0}, in_time_order}), {}},
      {"a rejected record in the middle", Concat({half, rejected, in_time_order}), {}},
      {"a last record cut by the end of the file", cut_at_the_end, {}},
      {"a length byte past the end of the file", Concat({half, {0x84}}), {}},
      {"an empty file", {}, {}},
      {"one record", CallAt({24, 3, 4, 10, 0, 0}), {}},
      // Blocks and units that a framing from inside them takes for records, some of which
      // are rejected or have a length of 0: only the file's own framing counts.
      {"blocks of bytes that look like records",
       Concat({half, BlockOf(LookAlikes(3000)), in_time_order, BlockOf(LookAlikes(200))}),
       {}},
      {"units of zeros and fillers", Concat({half, Bytes(320, 0x00), Bytes(700, 0x80), half}), {}},
  };
  const TrafficThreads threads[] = {{1, 61}, {3, 97}, {2, 300}, {4, 4096}, {16, 1 << 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.Write("IA.ICAMA", c.file);
    const Scanned alone = Scan(path, c.bucket, {0});
    for (const TrafficThreads& t : threads) {
      SCOPED_TRACE(std::to_string(t.workers) + " threads, batches of " +
                   std::to_string(t.batch_bytes));
      const Scanned shared = Scan(path, c.bucket, t);
      ExpectSameReport(shared.report, alone.report);
      EXPECT_EQ(shared.progress, alone.progress);
    }
  }
}

}  // namespace
}  // namespace kavu::traffic_test
