// The index of the comment-file entries: for a line it finds the entries
// that can hold, so that the line is not tested against every entry of a
// long file. Each entry is filed in one room by what can rule it out: its
// range of days (annotate_dates.cpp), else a key of a pattern it needs
// (annotate_keys.cpp), else its comparisons of the text at a position
// (annotate_positions.cpp); the rest are tested for every line. Here the
// entries are filed, the candidates of the rooms merged, and the
// candidates tested in file order with all their conditions, so the notes
// are those of the walk over every entry (annotate.cpp).
#include <algorithm>
#include <cstring>
#include <vector>

#include "input/input.h"
#include "output/annotate_index.h"
#include "output/output.h"

namespace annotate {

void Candidates::sort_listed(uint32_t from) {
  for (uint32_t k = from + 1; k < listed_count; ++k) {
    const uint32_t e = listed[k];
    uint32_t j = k;
    for (; j > from && listed[j - 1] > e; --j) listed[j] = listed[j - 1];
    listed[j] = e;
  }
}

size_t Candidates::next_entry(size_t i, size_t n) const {
  if (i >= n) return n;
  size_t w = i / 64;
  uint64_t bits = work[w] & (~uint64_t{0} << (i % 64));
  while (bits == 0) {
    // The next word after w that may hold an entry.
    ++w;
    size_t at = w / 64;
    if (at >= work_words.size()) return n;
    uint64_t marked = work_words[at] & (~uint64_t{0} << (w % 64));
    while (marked == 0) {
      if (++at >= work_words.size()) return n;
      marked = work_words[at];
    }
    w = at * 64 + static_cast<size_t>(__builtin_ctzll(marked));
    bits = work[w];
  }
  return w * 64 + static_cast<size_t>(__builtin_ctzll(bits));
}

namespace {

// How an entry found by the index tests one of its conditions.
struct Check {
  uint64_t text;  // kBelow, kNotBelow: the compared text as a number, and the bytes compared
  uint64_t mask;
  uint32_t slot;  // kStart, kNotStart, kSeen: the key's slot
  enum How : uint8_t {
    kTested,    // in full
    kStart,     // a pattern of one piece: holds where its key was seen at a character start
    kNotStart,  // the same, that must not match
    kSeen,      // a pattern that must match, not where its key was not seen; else in full
    kBelow,     // the line's text at a position is below a text of up to 8 bytes
    kNotBelow,  // it is not
  } how;
};

// How an entry found by the index is tested: not at all (its one
// condition is a whole pattern, decided when its key was found at a
// character start), by stamps only (every other condition is a whole
// pattern too, decided by where its key was seen), or condition by
// condition. Whether a key may begin inside its note, and whether one may
// begin before it and reach into it.
struct EntryTest {
  uint32_t first;  // kStamps: its first StampCheck; kWithin: the end of the text it compares
  uint16_t count;  // kStamps: how many
  enum How : uint8_t {
    kHolds,   // holds when found
    kStamps,  // by the stamps of its keys
    kEach,    // condition by condition
    kWithin,  // holds when found, unless a note reached into the text it compares: then condition by condition
  } how;
  uint8_t note_keys : 1;
  uint8_t reached : 1;  // the note's first byte is one that some key holds after its first
};
struct StampCheck {
  uint32_t slot;
  uint32_t starts;  // 1: the key must be seen at a character start; 0: must not
};

// The index: its rooms, the entries tested always (bits over the entries),
// and how the entries found are tested.
struct Index {
  std::vector<uint64_t> always;
  std::vector<uint64_t> always_words;
  size_t always_count = 0;  // entries in it
  DateRoom dates;
  PositionRoom positions;
  KeyRoom keys;
  // Per condition: how the entries found test it.
  std::vector<Check> checks;
  // Per entry: how it is tested once found.
  std::vector<EntryTest> entry_tests;
  // Per entry whose conditions are all decided by where keys were seen:
  // the slots of those keys, each with whether it must begin a character
  // (the pattern must match) or must not.
  std::vector<StampCheck> stamp_checks;
  Candidates found;
};

Index ix;

// Files each entry in the room that can rule it out. Only conditions
// before the first one read again for every line count: skipping an entry
// must not skip the reading of a date operand that the full test would
// have made.
void file_entries(const Entries& f, Index& x, std::vector<uint8_t>& by_key) {
  const uint32_t n = static_cast<uint32_t>(f.entries.size());
  for (uint32_t i = 0; i < n; ++i) {
    const Entry& e = f.entries[i];
    const DateLimits limits = date_limits(f, e, x.dates);
    if (limits.ranged || limits.yearly) {
      // Found by its days; its patterns are then tested in full.
      add_dated(x.dates, limits, i);
    } else if (!add_keys(f, e, i, x.keys, by_key) && !add_positions(f, e, i, x.positions)) {
      set_bit(x.always, i);
      set_bit(x.always_words, i / 64);
      ++x.always_count;
    }
  }
}

// Per condition, how a candidate tests it: by where its key was seen, as a
// comparison of numbers, or in full.
void make_checks(const Entries& f, Index& x, const std::vector<uint8_t>& by_key, const KeyFinders& finders) {
  x.checks.assign(f.conditions.size(), Check{0, 0, 0, Check::kTested});
  for (size_t k = 0; k < f.conditions.size(); ++k) {
    const Condition& c = f.conditions[k];
    Check& check = x.checks[k];
    check.slot = finders.slot_of[k];
    if (check.slot != kNoKey) {
      // A pattern with a key that is not its whole must match: it cannot
      // while its key was not seen.
      check.how = by_key[k] == 0 ? Check::kSeen : c.op == Op::kMatch ? Check::kStart : Check::kNotStart;
    } else if ((c.op == Op::kTextBefore || c.op == Op::kTextFrom) && c.text_len <= 8) {
      check.how = c.op == Op::kTextBefore ? Check::kBelow : Check::kNotBelow;
      check.text = big_endian(f.text(c.text), c.text_len);
      check.mask = c.text_len == 0 ? 0 : ~uint64_t{0} << (8 * (8 - c.text_len));
    }
  }
}

// An entry found through a whole pattern was found where its key begins
// a character: that condition holds, and need not be tested again. When
// every other condition is a whole pattern as well, the stamps of their
// keys decide the entry.
void make_stamps(const Entries& f, Index& x, const KeyFinders& finders) {
  const uint32_t n = static_cast<uint32_t>(f.entries.size());
  for (uint32_t i = 0; i < n; ++i) {
    if (finders.key[i] == kNoKey) continue;
    const Entry& e = f.entries[i];
    const uint32_t first = static_cast<uint32_t>(x.stamp_checks.size());
    bool stamps = true;
    for (uint32_t c = e.first; c < e.first + e.count && stamps; ++c) {
      if (finders.whole[i] != 0 && c == finders.condition[i]) continue;
      const Check& check = x.checks[c];
      stamps = check.how == Check::kStart || check.how == Check::kNotStart;
      if (stamps) x.stamp_checks.push_back({check.slot, check.how == Check::kStart ? 1u : 0u});
    }
    EntryTest& t = x.entry_tests[i];
    if (!stamps || x.stamp_checks.size() - first > 0xFFFF) {
      x.stamp_checks.resize(first);
      continue;
    }
    t.first = first;
    t.count = static_cast<uint16_t>(x.stamp_checks.size() - first);
    t.how = t.count == 0 ? EntryTest::kHolds : EntryTest::kStamps;
  }
}

// An entry whose conditions all compare the text at one position and
// length is found by the position room exactly when they hold: the room
// compares the same numbers. That holds for the text before the line's
// notes; once a note reaches into the text, the conditions are tested.
// (The many-entries budget: the marked /u run with the synthetic file tests
// two such entries on a third of its lines.)
void make_within(const Entries& f, Index& x) {
  const uint32_t n = static_cast<uint32_t>(f.entries.size());
  for (uint32_t i = 0; i < n; ++i) {
    const Entry& e = f.entries[i];
    EntryTest& t = x.entry_tests[i];
    if (t.how != EntryTest::kEach || e.count == 0) continue;
    const Condition& head = f.conditions[e.first];
    bool within = true;
    for (uint32_t c = e.first; c < e.first + e.count && within; ++c) {
      const Condition& cond = f.conditions[c];
      within = (x.checks[c].how == Check::kBelow || x.checks[c].how == Check::kNotBelow) &&
               cond.position == head.position && cond.text_len == head.text_len;
    }
    if (!within) continue;
    t.how = EntryTest::kWithin;
    // A position outside the line reads as an empty text whatever follows.
    t.first = head.position < 0 ? 0 : static_cast<uint32_t>(head.position) + head.text_len;
  }
}

// Whether condition c holds: a pattern of one piece holds where its key
// was seen at a character start, a pattern that must match fails where its
// key was not seen; any other condition is tested.
bool condition_holds(const Entries& f, const Index& x, size_t c, const char* line, size_t len) {
  const Check& check = x.checks[c];
  switch (check.how) {
    case Check::kTested: break;
    case Check::kStart: return seen_at_start(x.keys, check.slot);
    case Check::kNotStart: return !seen_at_start(x.keys, check.slot);
    case Check::kSeen:
      if (!seen_anywhere(x.keys, check.slot)) return false;
      break;
    case Check::kBelow:
    case Check::kNotBelow: {
      // The bytes compared as the line holds them, zeros after its end; a
      // position outside the line reads as an empty text.
      const Condition& cond = f.conditions[c];
      const bool inside = cond.position >= 0 && static_cast<size_t>(cond.position) <= len;
      const uint64_t there =
          inside ? big_endian(line + cond.position, len - static_cast<size_t>(cond.position)) & check.mask : 0;
      return (there < check.text) == (check.how == Check::kBelow);
    }
  }
  return holds(f, f.conditions[c], line, len);
}

// Whether the candidate entry i holds for the line, whose first
// `unchanged` bytes are those it had before its notes.
[[gnu::always_inline]] inline bool entry_holds(const Entries& f, const Index& x, size_t i, const char* line, size_t len,
                                               size_t unchanged) {
  const Entry& e = f.entries[i];
  const EntryTest& t = x.entry_tests[i];
  bool ok = true;
  if (t.how == EntryTest::kStamps) {
    for (const StampCheck* c = x.stamp_checks.data() + t.first, *end = c + t.count; c < end && ok; ++c)
      ok = seen_at_start(x.keys, c->slot) == (c->starts != 0);
  } else if (t.how == EntryTest::kEach || (t.how == EntryTest::kWithin && t.first > unchanged)) {
    for (uint32_t c = e.first, end = e.first + e.count; c < end && ok; ++c) ok = condition_holds(f, x, c, line, len);
  }
  return ok;
}

// The entries found for the last line are cleared, word by word as they
// were marked, unless every line starts from the entries tested always.
void start_line(Index& x) {
  Candidates& found = x.found;
  found.listed_count = 0;
  if (x.always_count != 0) {
    std::copy(x.always.begin(), x.always.end(), found.work.begin());
    std::copy(x.always_words.begin(), x.always_words.end(), found.work_words.begin());
    found.spilled = true;
  } else if (found.spilled) {
    for (size_t at = 0; at < found.work_words.size(); ++at) {
      for (uint64_t rest = found.work_words[at]; rest != 0; rest &= rest - 1)
        found.work[at * 64 + static_cast<size_t>(__builtin_ctzll(rest))] = 0;
      found.work_words[at] = 0;
    }
    found.spilled = false;
  }
}

// Later entries see the line with the note of entry t that was appended
// after `before` bytes; what it brings may hold their patterns, also
// together with the end of the line before it.
[[gnu::always_inline]] inline void after_note(Index& x, const EntryTest& t, const char* line, size_t before, size_t len,
                                              size_t& walked) {
  // Texts at positions outside the line read as empty whatever the notes.
  if (before < x.positions.reach) mark_positions(x.positions, line, len, before, x.found);
  // Keys that begin before the note and reach into it, and those inside
  // it if any can begin there (what of the note fits holds no other first
  // two bytes than the whole note).
  const unsigned char* u = reinterpret_cast<const unsigned char*>(line);
  const bool reaches = t.reached && before > 0 && len > before &&
                       (x.keys.inner_pairs[(u[before - 1] | size_t{u[before]} << 8) / 64] >>
                            ((u[before - 1] | size_t{u[before]} << 8) % 64) &
                        1) != 0;
  if (t.note_keys || reaches) {
    const size_t scan_from = before >= kMaxKey - 1 ? before - (kMaxKey - 1) : 0;
    mark_keys(x.keys, x.found, line, t.note_keys ? len : std::min(before + 1, len), len, scan_from, before, walked);
  }
}

}  // namespace

// The bytes the index takes, bounded from above, but for the slots of its
// keys: per condition its checks, per entry its tests and bits, per pattern
// what finding its key takes while the index is built and the entries it
// finds, per entry with date or text comparisons a range (and a yearly
// one) and a position test (with the spare room of the lists they are
// gathered in); and the tables of fixed size. The slots (and what is seen
// of them), at most four a distinct key, are counted once the keys are
// known.
size_t index_bytes_bound(const Entries& f) {
  // An entry has one range of days and one position test at most.
  size_t patterns = 0, compared = 0;
  for (const Entry& e : f.entries) {
    bool comparing = false;
    for (uint32_t k = 0; k < e.count; ++k) {
      const Op op = f.conditions[e.first + k].op;
      patterns += op == Op::kMatch || op == Op::kNoMatch;
      comparing = comparing || (op != Op::kMatch && op != Op::kNoMatch);
    }
    compared += comparing;
  }
  const size_t per_condition = 2 * sizeof(uint8_t) + sizeof(uint32_t) + sizeof(Check) + sizeof(StampCheck);
  const size_t per_entry = sizeof(EntryTest) + sizeof(KeyUse) + 3 * sizeof(uint32_t) + 2 * sizeof(uint8_t) + 1;
  const size_t per_pattern = sizeof(PatternKey) + sizeof(Key) + 5 * sizeof(uint32_t);  // filed, distinct, indices
  const size_t per_comparison = 6 * sizeof(DayRange) + 2 * sizeof(int64_t) + sizeof(uint32_t) +
                                2 * sizeof(EntryPositions) + sizeof(PositionTest) + sizeof(uint32_t) +
                                sizeof(PositionGroup) + 2 * sizeof(int64_t) + sizeof(uint32_t);
  const size_t fixed = (size_t{1} << kMemoBits) * sizeof(MemoSet) + 65536 + 8192 + 256 + kKeptWords * sizeof(Block) +
                       4096;
  return fixed + f.conditions.size() * per_condition + f.entries.size() * per_entry + patterns * per_pattern +
         compared * per_comparison;
}

void drop_index() { ix = Index(); }

// Files the entries in the rooms, builds each room, and sets how the
// entries found are tested.
bool build_index(const Entries& f, size_t budget) {
  Index& x = ix;
  x = Index();
  const size_t bound = index_bytes_bound(f);
  if (bound > budget) return false;
  const size_t n = f.entries.size(), words = (n + 63) / 64;
  x.always.assign(words, 0);
  x.always_words.assign((words + 63) / 64, 0);
  x.found.work.assign(words, 0);
  x.found.work_words.assign(x.always_words.size(), 0);
  x.entry_tests.assign(n, EntryTest{0, 0, EntryTest::kEach, 0, 0});
  {
    size_t patterns = 0;
    for (const Condition& c : f.conditions) patterns += c.op == Op::kMatch || c.op == Op::kNoMatch;
    x.keys.pending.reserve(patterns);
  }
  std::vector<uint8_t> by_key(f.conditions.size(), 0);
  file_entries(f, x, by_key);
  build_dates(x.dates);
  build_positions(x.positions);
  KeyFinders finders;
  std::vector<uint32_t> key_index;
  const std::vector<Key> distinct = build_keys(f, x.keys, finders, key_index);
  for (uint32_t i = 0; i < n; ++i) {
    bool inside = false, reached = false;
    note_keys(f, x.keys, f.entries[i], inside, reached);
    x.entry_tests[i].note_keys = inside;
    x.entry_tests[i].reached = reached;
  }
  if (bound + (sizeof(Key) + sizeof(KeySeen)) * key_slot_count(distinct.size()) > budget) {
    x = Index();
    return false;
  }
  finders.slot_of.assign(f.conditions.size(), kNoKey);
  place_keys(x.keys, distinct, key_index, finders);
  make_checks(f, x, by_key, finders);
  make_stamps(f, x, finders);
  make_within(f, x);
  return true;
}

bool apply_indexed(const Entries& f, char* line, size_t& len, size_t cap) {
  Index& x = ix;
  Candidates& found = x.found;
  new_key_line(x.keys);
  start_line(x);
  mark_dates(f, x.dates, rendered_day, found);
  mark_positions(x.positions, line, len, 0, found);
  size_t walked = 0;
  mark_keys(x.keys, found, line, len, len, 0, 0, walked, true);
  const size_t n = f.entries.size();
  const size_t unchanged = len;
  // The next entry found from `from` on, n when none; `at` is the first
  // listed entry not passed yet.
  uint32_t at = 0;
  const auto next = [&](size_t from) -> size_t {
    if (found.spilled) return found.next_entry(from, n);
    while (at < found.listed_count && found.listed[at] < from) ++at;
    return at < found.listed_count ? found.listed[at] : n;
  };
  if (!found.spilled) found.sort_listed(0);
  for (size_t i = next(0); i < n; i = next(i + 1)) {
    if (!entry_holds(f, x, i, line, len, unchanged)) continue;
    const Entry& e = f.entries[i];
    if (e.kind == Note::kStop) break;
    if (e.kind == Note::kDiscard) return false;
    const size_t before = len;
    len = append_note(f, e, line, len, cap);
    const uint32_t listed = found.listed_count;
    after_note(x, x.entry_tests[i], line, before, len, walked);
    // Entries the note found join the list in order.
    if (!found.spilled && found.listed_count != listed) found.sort_listed(at);
  }
  return true;
}

}  // namespace annotate
