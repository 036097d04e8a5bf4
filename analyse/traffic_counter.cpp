#include "analyse/traffic_counter.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <utility>

namespace kavu {

namespace {

constexpr int kLevelCount = static_cast<int>(std::size(kTrafficBuckets));

static_assert(StartReorder::kWindowSeconds > Seconds(TrafficBucket::k1Day),
              "a late start lies a window before a later start, so in another bucket");

// True when two set bits of bits that follow each other lie more than gap apart.
// REQUIRES: bits has two set bits at least.
bool HasGapLongerThan(uint64_t bits, int64_t gap) {
  if (gap == 0) return true;
  const int first = std::countr_zero(bits), last = 63 - std::countl_zero(bits);
  if (last - first <= gap) return false;
  // Bit i of runs: bits i .. i + gap - 1 are all clear. A gap longer than gap is such a run
  // that begins after the first set bit and ends before the last.
  uint64_t runs = ~bits;
  int64_t width = 1;
  for (; 2 * width <= gap; width *= 2) runs &= runs >> width;
  if (width < gap) runs &= runs >> (gap - width);
  const uint64_t below_last = (uint64_t{1} << (last - gap + 1)) - 1;
  const uint64_t above_first = ~((uint64_t{1} << (first + 1)) - 1);
  return (runs & below_last & above_first) != 0;
}

// The seconds in [start, end) of ones that begin at word_start: a mask of bits.
uint64_t BitsBetween(int64_t word_start, int64_t start, int64_t end) {
  const int64_t from = std::clamp<int64_t>(start - word_start, 0, 64);
  const int64_t to = std::clamp<int64_t>(end - word_start, 0, 64);
  const uint64_t below_to = to == 64 ? ~uint64_t{0} : (uint64_t{1} << to) - 1;
  const uint64_t below_from = from == 64 ? ~uint64_t{0} : (uint64_t{1} << from) - 1;
  return below_to & ~below_from;
}

int LevelOf(TrafficBucket bucket) {
  return static_cast<int>(
      std::find(std::begin(kTrafficBuckets), std::end(kTrafficBuckets), bucket) -
      std::begin(kTrafficBuckets));
}

}  // namespace

TrafficCounter::TrafficCounter(std::optional<TrafficBucket> given)
    : chosen_(!given),
      level_(given ? LevelOf(*given) : 0),
      width_(Seconds(kTrafficBuckets[level_])) {}

void TrafficCounter::Cell::Place(int64_t second) {
  placed = true;
  earliest = latest = quiet_from = second;
  quiet_seconds = 0;
}

void TrafficCounter::Cell::Consider(int64_t from, int64_t to) {
  if (to - from <= quiet_seconds) return;
  quiet_from = from;
  quiet_seconds = to - from;
}

// Cells cover the time ranges in order, and every start still held comes after every start
// placed, so nothing lies between into's latest placed start and later's earliest.
void TrafficCounter::Merge(Cell& into, const Cell& later) {
  into.calls += later.calls;
  into.duration += later.duration;
  if (!later.placed) return;
  if (!into.placed) {
    const int64_t calls = into.calls, duration = into.duration;
    into = later;
    into.calls = calls;
    into.duration = duration;
    return;
  }
  into.Consider(into.latest, later.earliest);
  into.Consider(later.quiet_from, later.quiet_from + later.quiet_seconds);
  into.unsure_seconds = std::max(into.unsure_seconds, later.unsure_seconds);
  into.latest = later.latest;
}

void TrafficCounter::TakeHanded() {
  const size_t count = std::exchange(handed_count_, 0);
  bool in_cell_order = true;
  for (size_t i = 0; i < count; ++i) {
    handed_cells_[i] = static_cast<uint32_t>(IndexOf(handed_[i] >> 1) - base_);
    in_cell_order = in_cell_order && (i == 0 || handed_cells_[i] >= handed_cells_[i - 1]);
  }
  if (in_cell_order || count < cells_.size() / 4) {  // nothing to gain from sorting them
    for (size_t i = 0; i < count; ++i) Take(cells_[handed_cells_[i]], handed_[i]);
    return;
  }
  const size_t cells = cells_.size();
  cell_starts_.assign(cells + 1, 0);
  for (size_t i = 0; i < count; ++i) ++cell_starts_[handed_cells_[i] + 1];
  for (size_t cell = 1; cell <= cells; ++cell) cell_starts_[cell] += cell_starts_[cell - 1];
  for (size_t i = 0; i < count; ++i) by_cell_[cell_starts_[handed_cells_[i]]++] = handed_[i];
  // Each cell's begin has moved to the next one's.
  for (size_t cell = 0, i = 0; cell < cells; ++cell) {
    for (; i < cell_starts_[cell]; ++i) Take(cells_[cell], by_cell_[i]);
  }
}

void TrafficCounter::Cell::TakeOrdered(int64_t second) {
  if (!placed) return Place(second);
  Consider(latest, second);
  latest = second;
}

void TrafficCounter::Cell::TakeOrderedBits(int64_t word_start, uint64_t bits) {
  if (!placed) {
    Place(word_start + std::countr_zero(bits));
    bits &= bits - 1;
    if (bits == 0) return;
  }
  const int first = std::countr_zero(bits);
  Consider(latest, word_start + first);
  // The times between the word's starts, of which one may be longer than the longest yet.
  if ((bits & (bits - 1)) != 0 && HasGapLongerThan(bits, quiet_seconds)) {
    int64_t from = word_start + first;
    for (uint64_t rest = bits & (bits - 1); rest != 0; rest &= rest - 1) {
      const int64_t to = word_start + std::countr_zero(rest);
      Consider(from, to);
      from = to;
    }
  }
  latest = word_start + 63 - std::countl_zero(bits);
}

void TrafficCounter::OrderedBits(int64_t word_start, uint64_t bits) {
  if (handed_count_ != 0) TakeHanded();
  while (bits != 0) {
    const int64_t index = IndexOf(word_start + std::countr_zero(bits));
    const uint64_t in_cell = bits & BitsBetween(word_start, index * width_, (index + 1) * width_);
    cells_[static_cast<size_t>(index - base_)].TakeOrderedBits(word_start, in_cell);
    bits &= ~in_cell;
  }
}

// A start before, after or outside the cell's longest quiet time leaves it the longest; one
// inside it splits it into two times that are known, but a time the cell had that was
// shorter than it and that the start may also have split is now known only to be shorter.
void TrafficCounter::Cell::TakeLate(int64_t second) {
  if (!placed) return Place(second);
  if (second < earliest) {
    Consider(second, earliest);
    earliest = second;
  } else if (second > latest) {
    Consider(latest, second);
    latest = second;
  } else if (second > quiet_from && second < quiet_from + quiet_seconds) {
    const int64_t from = quiet_from, to = quiet_from + quiet_seconds;
    unsure_seconds = std::max(unsure_seconds, quiet_seconds);
    quiet_seconds = 0;
    Consider(from, second);
    Consider(second, to);
  }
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
  TakeHanded();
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
    base_ = first_ = last_ = IndexOf(second);
  }
  int64_t index = IndexOf(second);
  while (chosen_ && level_ + 1 < kLevelCount &&
         std::max(last_, index) - std::min(first_, index) + 1 > kMaxChosenBars) {
    CoarsenToFit();
    index = IndexOf(second);
  }
  if (!chosen_ && std::max(last_, index) - std::min(first_, index) + 1 > kMaxGivenBars)
    return false;
  Cell& cell = CellOf(index);
  first_ = std::min(first_, index);
  last_ = std::max(last_, index);
  ++cell.calls;
  cell.duration += duration;
  reorder_.Add(second, *this);
  return true;
}

bool TrafficCounter::TakesWhole(const CallTally& tally) const {
  if (tally.calls() == 0) return true;
  if (Seconds(tally.bucket()) > width_) return false;
  int64_t first = IndexOf(tally.earliest()), last = IndexOf(tally.latest());
  if (first_ <= last_) {
    first = std::min(first, first_);
    last = std::max(last, last_);
  }
  if (!chosen_) return last - first + 1 <= kMaxGivenBars;
  return level_ + 1 == kLevelCount || last - first + 1 <= kMaxChosenBars;
}

void TrafficCounter::AddTally(const CallTally& tally) {
  if (tally.calls() == 0) return;
  const int64_t first = IndexOf(tally.earliest()), last = IndexOf(tally.latest());
  if (last_ < first_) {
    cells_.assign(1, Cell{});
    base_ = first_ = last_ = first;
  }
  CellOf(first);
  CellOf(last);
  first_ = std::min(first_, first);
  last_ = std::max(last_, last);
  const std::span<const int64_t> starts = tally.starts();
  if (tally.has_table()) {
    // Cell i of the table lies in this counter's cell FloorDiv(first_bucket + i, factor):
    // counted on, `factor` table cells to a cell.
    const int64_t factor = width_ / Seconds(tally.bucket());
    const std::span<const CallTally::Cell> counted = tally.cells();
    int64_t index = FloorDiv(tally.first_bucket(), factor);
    int64_t in_cell = tally.first_bucket() - index * factor;
    Cell* cell = &cells_[static_cast<size_t>(index - base_)];
    for (const CallTally::Cell& part : counted) {
      if (in_cell == factor) {
        ++cell;
        in_cell = 0;
      }
      cell->calls += part.calls;
      cell->duration += part.duration;
      ++in_cell;
    }
  } else {
    const std::span<const uint32_t> durations = tally.durations();
    for (size_t i = 0; i < starts.size(); ++i) {
      Cell& cell = PlacedCellOf(starts[i]);
      ++cell.calls;
      cell.duration += durations[i];
    }
  }
  if (!tally.has_table()) {
    for (int64_t start : starts) reorder_.Add(start, *this);
    return;
  }
  // The order of the starts cannot matter, or matters only inside each cell: the starts go
  // to the reorder and the cells a cell of them after the other.
  const std::span<const int64_t> by_cell = tally.starts_by_cell();
  if (reorder_.HoldsAll(tally.earliest(), tally.latest()))
    return reorder_.HoldAll(by_cell, tally.earliest(), tally.latest(), *this);
  // The starts set aside lie before the last handed on (KnownCells): none is handed at once.
  const int64_t handed = reorder_.last_handed(), frontier = reorder_.frontier();
  const auto handed_at_once = [&] {
    int64_t count = 0;
    for (int64_t start : tally.open_starts()) count += start > handed && start <= frontier;
    return count != 0;
  };
  if (Seconds(tally.bucket()) == width_ && reorder_.Settled(tally.latest()) && !handed_at_once())
    return HoldOrTakeLate(tally);
  for (int64_t start : starts) reorder_.Add(start, *this);
}

void TrafficCounter::HoldOrTakeLate(const CallTally& tally) {
  if (handed_count_ != 0) TakeHanded();  // what came before is taken before
  const int64_t handed = reorder_.last_handed(), frontier = reorder_.frontier();
  const std::span<const int64_t> open = tally.open_starts();
  const std::span<const uint16_t> cell_numbers = tally.open_cells();
  Cell* const cells = &cells_[static_cast<size_t>(tally.first_bucket() - base_)];
  for (size_t n = 0; n < open.size(); ++n) {
    const int64_t second = open[n];
    Cell& cell = cells[cell_numbers[n]];
    if (second > frontier) {
      reorder_.HoldSettled(second);
    } else if (second < handed && !cell.KeepsLate(second)) [[unlikely]] {
      cell.TakeLate(second);
    }
  }
}

std::shared_ptr<const KnownCells> TrafficCounter::Known() const {
  auto known = std::make_shared<KnownCells>();
  known->bucket = kTrafficBuckets[level_];
  known->last_handed = reorder_.last_handed();
  if (last_ < first_) return known;
  known->first_index = first_;
  known->cells.reserve(static_cast<size_t>(last_ - first_ + 1));
  for (int64_t i = first_; i <= last_; ++i) {
    const Cell& cell = cells_[static_cast<size_t>(i - base_)];
    known->cells.push_back({cell.placed, cell.earliest, cell.latest, cell.quiet_from,
                            cell.quiet_from + cell.quiet_seconds});
  }
  return known;
}

void TrafficCounter::Report(TrafficReport& report) {
  reorder_.Flush(*this);
  TakeHanded();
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
  int64_t unsure = 0;  // the longest a quiet time split unseen may have been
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
    unsure = std::max(unsure, cell.unsure_seconds);
    calls += cell.calls;
    previous = &cell;
  }
  report.first_call = cells_[static_cast<size_t>(first_ - base_)].earliest;
  report.last_call = previous->latest;
  if (calls < 2) return;
  report.longest_quiet = longest;
  report.longest_quiet_exact = unsure <= longest->seconds();
}

}  // namespace kavu
