// The index of the comment-file entries that are limited to a range of
// days (date conditions read once): the entries whose range holds a day.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The days from `from` to `to`, both included, outside which an entry
// cannot hold.
struct DayRange {
  int64_t from;
  int64_t to;
  uint32_t entry;
};

// The ranges sorted by their first day, over a tree that holds for each
// stretch of them the latest last day: a day's entries are found by going
// down only where a range reaching the day can lie, in time that grows with
// the logarithm of the ranges and the entries found. The answer is kept
// while the following days ask within the stretch over which it stays the
// same, as the days of a run do.
class RangeIndex {
 public:
  // Builds the index of the ranges (each with from <= to).
  void build(const std::vector<DayRange>& ranges);
  // The entries whose range holds the day, each once, in no fixed order.
  const std::vector<uint32_t>& at(int64_t day);

 private:
  void collect(size_t node, size_t low, size_t high, size_t count, int64_t day);

  std::vector<DayRange> by_from_;
  std::vector<int64_t> latest_;  // per node of the tree, the latest last day below it
  size_t leaves_ = 0;
  bool known_ = false;  // found_ holds the entries of the days seg_from_ to seg_to_
  int64_t seg_from_ = 0;
  int64_t seg_to_ = -1;
  std::vector<uint32_t> found_;
};
