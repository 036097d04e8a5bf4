#include "analyse/traffic_counter.h"

#include <algorithm>
#include <iterator>

namespace kavu {

namespace {

constexpr int kLevelCount = static_cast<int>(std::size(kTrafficBuckets));

int LevelOf(TrafficBucket bucket) {
  return static_cast<int>(
      std::find(std::begin(kTrafficBuckets), std::end(kTrafficBuckets), bucket) -
      std::begin(kTrafficBuckets));
}

// Division that rounds towards minus infinity, so that bucket indices stay aligned below 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

}  // namespace

TrafficCounter::TrafficCounter(std::optional<TrafficBucket> given)
    : chosen_(!given),
      level_(given ? LevelOf(*given) : 0),
      width_(Seconds(kTrafficBuckets[level_])) {}

// Cells cover the time ranges in order, so every start of `later` comes after every start of
// `into`: the time between them is into's latest to later's earliest.
void TrafficCounter::Merge(Cell& into, const Cell& later) {
  if (later.calls == 0) return;
  if (into.calls == 0) {
    into = later;
    return;
  }
  const int64_t between = later.earliest - into.latest;
  if (between > into.quiet_seconds) {
    into.quiet_seconds = between;
    into.quiet_from = into.latest;
  }
  if (later.quiet_seconds > into.quiet_seconds) {
    into.quiet_seconds = later.quiet_seconds;
    into.quiet_from = later.quiet_from;
  }
  into.calls += later.calls;
  into.duration += later.duration;
  into.latest = into.newest = later.latest;
  into.in_order = into.in_order && later.in_order;
}

TrafficCounter::Cell& TrafficCounter::CellOf(int64_t index) {
  const auto size = static_cast<int64_t>(cells_.size());
  if (index < base_) {  // room before the first cell, as much again as there is
    const int64_t grow = std::max(base_ - index, size);
    cells_.insert(cells_.begin(), static_cast<size_t>(grow), Cell{});
    base_ -= grow;
  } else if (index >= base_ + size) {
    cells_.resize(static_cast<size_t>(std::max(index - base_ + 1, 2 * size)));
  }
  return cells_[static_cast<size_t>(index - base_)];
}

// Merges the cells into buckets of the next size up.
void TrafficCounter::CoarsenToFit() {
  const int64_t next_width = Seconds(kTrafficBuckets[level_ + 1]);
  const int64_t factor = next_width / width_;
  const int64_t first = FloorDiv(first_, factor), last = FloorDiv(last_, factor);
  std::vector<Cell> merged(static_cast<size_t>(last - first + 1));
  for (int64_t i = first_; i <= last_; ++i)
    Merge(merged[static_cast<size_t>(FloorDiv(i, factor) - first)],
          cells_[static_cast<size_t>(i - base_)]);
  cells_ = std::move(merged);
  base_ = first_ = first;
  last_ = last;
  ++level_;
  width_ = next_width;
}

bool TrafficCounter::Add(int64_t second, int64_t duration) {
  if (last_ < first_) {
    cells_.assign(1, Cell{});
    base_ = first_ = last_ = FloorDiv(second, width_);
  }
  int64_t index = FloorDiv(second, width_);
  while (chosen_ && level_ + 1 < kLevelCount &&
         std::max(last_, index) - std::min(first_, index) + 1 > kMaxChosenBars) {
    CoarsenToFit();
    index = FloorDiv(second, width_);
  }
  if (!chosen_ && std::max(last_, index) - std::min(first_, index) + 1 > kMaxGivenBars)
    return false;
  Cell& cell = CellOf(index);
  first_ = std::min(first_, index);
  last_ = std::max(last_, index);
  if (cell.calls == 0) {
    cell.earliest = cell.latest = cell.newest = cell.quiet_from = second;
  } else if (second >= cell.newest) {
    if (second - cell.newest > cell.quiet_seconds) {
      cell.quiet_seconds = second - cell.newest;
      cell.quiet_from = cell.newest;
    }
    cell.newest = cell.latest = second;
  } else {
    cell.in_order = false;
    cell.earliest = std::min(cell.earliest, second);
  }
  ++cell.calls;
  cell.duration += duration;
  return true;
}

void TrafficCounter::Report(TrafficReport& report) const {
  report.bucket = kTrafficBuckets[level_];
  report.counts.clear();
  report.gaps.clear();
  report.longest_quiet.reset();
  report.longest_quiet_exact = true;
  if (last_ < first_) return;
  const Cell* previous = nullptr;  // the last cell with calls
  bool in_gap = false;
  int64_t empty_from = 0;  // while in_gap: the run's first empty cell
  int64_t calls = 0;
  std::optional<QuietTime> longest;
  auto consider = [&longest](int64_t from, int64_t to) {
    if (!longest || to - from > longest->seconds()) longest = QuietTime{from, to};
  };
  for (int64_t i = first_; i <= last_; ++i) {
    const Cell& cell = cells_[static_cast<size_t>(i - base_)];
    report.counts.push_back({i * width_, cell.calls, cell.duration});
    if (cell.calls == 0) {
      if (!in_gap) empty_from = i;
      in_gap = true;
      continue;
    }
    if (in_gap) {
      report.gaps.push_back(
          {empty_from * width_, i * width_, i - empty_from, previous->latest, cell.earliest});
      in_gap = false;
    }
    if (previous != nullptr) consider(previous->latest, cell.earliest);
    if (cell.calls >= 2) consider(cell.quiet_from, cell.quiet_from + cell.quiet_seconds);
    calls += cell.calls;
    previous = &cell;
  }
  report.first_call = cells_[static_cast<size_t>(first_ - base_)].earliest;
  report.last_call = previous->latest;
  if (calls < 2) return;
  report.longest_quiet = longest;
  for (int64_t i = first_; i <= last_; ++i) {
    const Cell& cell = cells_[static_cast<size_t>(i - base_)];
    if (!cell.in_order && cell.latest - cell.earliest > longest->seconds())
      report.longest_quiet_exact = false;
  }
}

}  // namespace kavu
