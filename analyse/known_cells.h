// KnownCells: what a traffic scan's counter knew of its cells at one moment, handed to the
// threads that count batches ahead of it, so that they set aside the late starts that cannot
// change a cell. A late start (one more than the reorder's window after a later one) that lies
// among its cell's starts and outside the cell's longest quiet time changes nothing, and that
// stays so while the cell takes more starts at the same bucket size: its earliest start only
// moves earlier and its latest later, and its longest quiet time moves only into a part of
// itself or outside the starts the cell had. The last start handed on only grows, so a start
// at most the one known is late, or equal to it, whenever the scan meets it.
#pragma once

#include <cstdint>
#include <vector>

#include "analyse/traffic_time.h"

namespace kavu {

struct KnownCells {
  struct Cell {
    bool placed = false;
    int64_t earliest = 0;
    int64_t latest = 0;
    int64_t quiet_from = 0;
    int64_t quiet_to = 0;
  };

  TrafficBucket bucket = TrafficBucket::k1Minute;
  int64_t first_index = 0;  // the bucket number of cells[0]
  std::vector<Cell> cells;
  int64_t last_handed = 0;  // the latest start the reorder had handed on

  // True when a start at second, in the bucket numbered index of the size `bucket`, changes
  // nothing whenever the scan meets it.
  bool Unchanged(int64_t second, int64_t index) const {
    if (second > last_handed || index < first_index) return false;
    const auto at = static_cast<uint64_t>(index - first_index);
    if (at >= cells.size()) return false;
    const Cell& cell = cells[at];
    return cell.placed && second >= cell.earliest && second <= cell.latest &&
           (second <= cell.quiet_from || second >= cell.quiet_to);
  }
};

}  // namespace kavu
