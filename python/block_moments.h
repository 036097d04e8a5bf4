// BlockMoments: the moment of each call of a block (its call_time), worked out part by part:
// the nanoseconds since 1970-01-01 of the exchange's clock, NaT's value where the date or the
// time is not a real moment. Each distinct date and time text is read once. Touches no Python
// object.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "outputs/columnar_call_output.h"
#include "outputs/large_buffer.h"

namespace kavu {

inline constexpr int64_t kNotATime = std::numeric_limits<int64_t>::min();  // numpy's NaT

class BlockMoments {
 public:
  // Adds the moments of the part's calls. REQUIRES: the parts of one block, in order.
  void Add(const CallPart& part);
  // The block's moments, in call order; starts the next block.
  LargeVector<int64_t> Take();

 private:
  std::vector<int64_t> days_;   // by date code: its midnight, in nanoseconds, or kNotATime
  std::vector<int64_t> times_;  // by time code: in its day, in nanoseconds, or kNotATime
  LargeVector<int64_t> moments_;
};

}  // namespace kavu
