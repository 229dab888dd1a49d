// The room of the comment-file index for positions: entries that compare
// the line's text at a position (up to 8 bytes) are found by one
// comparison of numbers per position and length, the texts of a group
// sorted so that the search stops at the first that admits only texts
// above the line's.
#include <algorithm>

#include "output/annotate_index.h"

namespace annotate {

bool add_positions(const Entries& f, const Entry& e, uint32_t entry, PositionRoom& room) {
  // The comparisons at the position and length of the first one: the
  // entry can hold only when the text there lies in [low, high].
  EntryPositions test{0, 0, {0, ~uint64_t{0}, entry}};
  bool tested = false, empty = false;
  for (uint32_t k = 0; k < e.count; ++k) {
    const Condition& c = f.conditions[e.first + k];
    if (c.dynamic()) break;
    if ((c.op != Op::kTextBefore && c.op != Op::kTextFrom) || c.text_len > 8) continue;
    const uint64_t head = big_endian(f.text(c.text), c.text_len);
    if (!tested) {
      tested = true;
      test.position = c.position;
      test.len = c.text_len;
    } else if (c.position != test.position || c.text_len != test.len) {
      continue;
    }
    if (c.op == Op::kTextFrom) {
      test.range.from = std::max(test.range.from, head);
    } else if (head == 0) {
      empty = true;  // nothing sorts before it
    } else {
      test.range.last = std::min(test.range.last, head - 1);
    }
  }
  // An entry whose text cannot lie anywhere never holds.
  if (tested && !empty && test.range.from <= test.range.last) room.pending.push_back(test);
  return tested;
}

void build_positions(PositionRoom& room) {
  // Position tests by position and length, within each by the lowest text
  // they admit: the tests of a group after the first that admits only
  // texts above the line's cannot hold either.
  std::vector<EntryPositions>& tests = room.pending;
  std::stable_sort(tests.begin(), tests.end(), [](const EntryPositions& a, const EntryPositions& b) {
    if (a.position != b.position) return a.position < b.position;
    return a.len != b.len ? a.len < b.len : a.range.from < b.range.from;
  });
  room.groups.clear();
  room.tests.clear();
  for (const EntryPositions& t : tests) {
    if (room.groups.empty() || room.groups.back().position != t.position || room.groups.back().len != t.len) {
      const uint64_t mask = t.len == 0 ? 0 : ~uint64_t{0} << (8 * (8 - t.len));
      room.groups.push_back({t.position, t.len, mask, static_cast<uint32_t>(room.tests.size()), 0, false, 0, 0});
    }
    room.tests.push_back(t.range);
    ++room.groups.back().count;
  }
  room.found.assign(room.tests.size(), 0);
  room.reach = 0;
  for (const PositionGroup& g : room.groups) {
    if (g.position >= 0) room.reach = std::max<size_t>(room.reach, size_t(g.position) + g.len);
  }
  room.pending = std::vector<EntryPositions>();
}

void mark_positions(PositionRoom& room, const char* line, size_t len, size_t unchanged, Candidates& found) {
  for (PositionGroup& g : room.groups) {
    if (unchanged > 0 && g.position >= 0 && static_cast<size_t>(g.position) + g.len <= unchanged) continue;
    const bool inside = g.position >= 0 && static_cast<size_t>(g.position) <= len;
    const size_t left = inside ? len - static_cast<size_t>(g.position) : 0;
    const uint64_t text = inside ? big_endian(line + g.position, left) & g.mask : 0;
    uint32_t* const kept = room.found.data() + g.first;
    if (!g.known || g.text != text) {
      const PositionTest* t = room.tests.data() + g.first;
      uint32_t n = 0;
      for (uint32_t k = 0; k < g.count && t[k].from <= text; ++k) {
        if (text <= t[k].last) kept[n++] = t[k].entry;
      }
      g.known = true;
      g.text = text;
      g.found = n;
    }
    for (uint32_t k = 0; k < g.found; ++k) found.mark(kept[k]);
  }
}

}  // namespace annotate
