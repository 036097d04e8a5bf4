// CallTimeline: the clock of a generated file whose calls come in time order, with one gap:
// calls from 2024-03-04 00:00:00 on, a few seconds apart by day (08:00 to 20:00) and minutes
// apart by night, and after a given number of records none for a given number of hours.
// It draws on a random stream of its own, so the rest of the file is the same bytes as
// without it.
#pragma once

#include <array>
#include <cstdint>

#include "tools/seeded_random.h"

namespace kavu::gen {

// After `after_records` records (timed or not), `hours` hours without a call.
struct TimeGap {
  int64_t after_records = 0;
  int64_t hours = 0;
};

class CallTimeline {
 public:
  CallTimeline(uint64_t seed, TimeGap gap);

  // The start of the next call as package 100 writes it: year - 2000, month, day, hour,
  // minute, second. record_index counts every record made before this one.
  std::array<uint8_t, 6> NextCall(int64_t record_index);

 private:
  SeededRandom random_;
  TimeGap gap_;
  int64_t second_;  // seconds since 1970-01-01 00:00:00
  bool gap_made_ = false;
};

}  // namespace kavu::gen
