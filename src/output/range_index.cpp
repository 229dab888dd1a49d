// The range index of the comment-file entries.
#include "output/range_index.h"

#include <algorithm>

void RangeIndex::build(const std::vector<DayRange>& ranges) {
  by_from_ = ranges;
  std::sort(by_from_.begin(), by_from_.end(), [](const DayRange& a, const DayRange& b) { return a.from < b.from; });
  leaves_ = 1;
  while (leaves_ < by_from_.size()) leaves_ *= 2;
  // Node 1 is the root, node k has the children 2k and 2k + 1, and the
  // leaves leaves_ .. 2 leaves_ - 1 are the ranges in order.
  latest_.assign(2 * leaves_, INT64_MIN);
  for (size_t i = 0; i < by_from_.size(); ++i) latest_[leaves_ + i] = by_from_[i].to;
  for (size_t k = leaves_ - 1; k >= 1; --k) latest_[k] = std::max(latest_[2 * k], latest_[2 * k + 1]);
  found_.clear();
  found_.reserve(by_from_.size());
  known_ = false;
}

// Adds the entries of the ranges among the first count (those that begin
// by the day) below the node, which covers the ranges low to high - 1,
// that reach the day.
void RangeIndex::collect(size_t node, size_t low, size_t high, size_t count, int64_t day) {
  if (low >= count || latest_[node] < day) return;
  if (high - low == 1) {
    found_.push_back(by_from_[low].entry);
    seg_to_ = std::min(seg_to_, by_from_[low].to);
    return;
  }
  const size_t middle = low + (high - low) / 2;
  collect(2 * node, low, middle, count, day);
  collect(2 * node + 1, middle, high, count, day);
}

const std::vector<uint32_t>& RangeIndex::at(int64_t day) {
  if (known_ && day >= seg_from_ && day <= seg_to_) return found_;
  found_.clear();
  if (by_from_.empty()) {
    known_ = false;
    return found_;
  }
  // The ranges that begin by the day; the next one begins a new stretch.
  const size_t count = static_cast<size_t>(
      std::upper_bound(by_from_.begin(), by_from_.end(), day,
                       [](int64_t d, const DayRange& r) { return d < r.from; }) -
      by_from_.begin());
  seg_from_ = day;
  seg_to_ = count < by_from_.size() ? by_from_[count].from - 1 : INT64_MAX;
  collect(1, 0, leaves_, count, day);
  known_ = true;
  return found_;
}
