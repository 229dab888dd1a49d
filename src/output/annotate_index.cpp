// The index of the comment-file entries: for a line it finds the entries
// that can hold, so that the line is not tested against every entry of a
// long file. Entries limited to a range of days are found by the day,
// entries that need a pattern by a piece of text (a key) the pattern cannot
// match without, entries that compare the line's text at a position by one
// comparison per position and length; the rest are tested for every line.
// The entries found are tested in file order with all their conditions,
// so the notes are those of the walk over every entry (annotate.cpp).
// From line to line the index keeps what depends on a piece of text only:
// the keys found in each block of a line of single bytes and the entries a
// position's text finds. The lines of a run of days differ in few bytes,
// so most of a line is then not looked at again.
#include <algorithm>
#include <cstring>
#include <vector>

#include "input/input.h"
#include "output/annotate_entries.h"
#include "output/output.h"
#include "output/range_index.h"
#include "text/sjis.h"

namespace annotate {
namespace {

// Up to 8 bytes as a big-endian number, zeros after them: numbers compare
// as the bytes do.
uint64_t big_endian(const char* text, size_t n) {
  uint64_t v = 0;
  if (n >= 8) {
    memcpy(&v, text, 8);
  } else {
    memcpy(&v, text, n);
  }
  return __builtin_bswap64(v);
}

// A range of days outside which an entry cannot hold.
using Range = DayRange;

// A piece of an entry's pattern (2 to kMaxKey bytes) that every matching
// line holds.
constexpr size_t kMaxKey = 8;
// An entry found through a key: each entry with a pattern that must match
// is found through the key of one such pattern (the key that finds the
// fewest entries), its other patterns are then decided from what the line
// showed of their keys.
struct KeyUse {
  uint32_t entry;
  bool whole;  // the pattern is the key between stars: the entry is found only where it begins a character
};
// The keys of the index are distinct; each lists the entries it finds.
struct Key {
  uint64_t bytes;  // zeros after len bytes
  uint32_t first_use;
  uint32_t uses : 28;  // a file of kTextFileLimit bytes has fewer conditions
  uint32_t len : 4;
};
// What the line being annotated showed of a key (by its slot): the count
// of the line (Index::lines) when the key was last seen in it, and when it
// was last seen at a character start.
struct KeySeen {
  uint32_t anywhere;
  uint32_t at_start;
};
constexpr uint32_t kNoKey = ~uint32_t{0};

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
  uint32_t first;  // kStamps: its first StampCheck
  uint16_t count;  // kStamps: how many
  enum How : uint8_t { kHolds, kStamps, kEach } how;
  uint8_t note_keys : 1;
  uint8_t reached : 1;  // the note's first byte is one that some key holds after its first
};
struct StampCheck {
  uint32_t slot;
  uint32_t starts;  // 1: the key must be seen at a character start; 0: must not
};

// The keys that begin in a block of kMaxKey positions of a line of single
// bytes, before its notes. They lie within the block's word and the next
// (the line's bytes in words of kMaxKey, zeros past its end) and depend on
// nothing else: a later line with the same two words there has the same
// keys there, as the days of a run mostly have in most of their line.
struct Block {
  bool known;
  uint64_t words[2];  // the two words the keys were found in
  uint32_t count;
  uint32_t slots[kMaxKey * (kMaxKey - 1)];  // one key of each length at each position at most
};
// Lines of single bytes shorter than this keep their keys by block.
constexpr size_t kKeptLine = kLineBuffer;
constexpr size_t kKeptWords = kKeptLine / kMaxKey + 2;

// The keys of a block are a function of its two words alone, wherever in
// the line the block stands; the runs of days show the same words again in
// a block after a week, a month or a year (a weekday with a month and a
// day, say). The keys found for recent pairs of words are kept by the hash
// of the words, in sets of two, the last one found first; a few keys to
// each, so that a block whose words changed since the line before is mostly
// not scanned either.
struct BlockMemo {
  uint64_t words[2];
  uint16_t slots[7];  // slots of the keys: the memo is used with fewer than kNoMemo slots
  uint16_t count;     // kNoMemo: holds nothing
};
constexpr uint16_t kNoMemo = 0xFFFF;
constexpr uint32_t kMemoSlots = 7;
constexpr uint32_t kMemoBits = 12;  // sets of two: 8192 memos, 256 KB
// A set in one cache line: a look at the memo reads one line.
struct alignas(64) MemoSet {
  BlockMemo way[2];
};
size_t memo_set(uint64_t low, uint64_t high) {
  const uint64_t h = (low * 0x9E3779B97F4A7C15u) ^ (high * 0xC2B2AE3D27D4EB4Fu);
  return static_cast<size_t>((h ^ (h >> 29)) >> (64 - kMemoBits));
}

// Keys are found by the hash of their length and bytes in a table of
// 2^bits slots (open addressing; a slot of length 0 is free).
size_t slot_of(uint64_t bytes, uint32_t len, uint32_t bits) {
  const uint64_t h = (bytes ^ (uint64_t{len} << 59)) * 0x9E3779B97F4A7C15u;
  return static_cast<size_t>(h >> (64 - bits));
}
uint64_t low_bytes(uint32_t len) { return len >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * len)) - 1; }

// Comparisons of the line's text at a position with texts of one length,
// up to 8 bytes: the entry can hold only when from <= text <= last, all
// taken as big-endian numbers of the bytes compared.
struct PositionTest {
  uint64_t from;
  uint64_t last;
  uint32_t entry;
};
// The tests of one position and length: the line's text there is read once.
// The entries found for the text last read there are kept: the days of a
// run mostly show the same text at a position.
struct PositionGroup {
  int32_t position;
  uint32_t len;
  uint64_t mask;  // the bytes compared
  uint32_t first;
  uint32_t count;
  bool known;          // found holds the entries of the text `text`
  uint64_t text;
  uint32_t found;      // how many, from Index::position_found[first] on
};

// The index, in bit sets over the entries.
struct Index {
  size_t words = 0;
  std::vector<uint64_t> always;
  size_t always_count = 0;  // entries in it
  std::vector<Range> ranges;
  std::vector<Key> key_slots;
  uint32_t slot_bits = 0;
  std::vector<KeyUse> key_uses;
  size_t key_count = 0;  // distinct keys
  // For the first two bytes of the keys, the lengths of the keys that
  // begin with them (bit L - 2 for L bytes): most positions of a line begin
  // no key and are passed at once.
  std::vector<uint8_t> heads;
  // Per condition: a pattern of one piece, decided by where its key was
  // found.
  std::vector<uint8_t> by_key;
  // Per condition: the slot of its pattern's key (kNoKey for none). A
  // pattern that must match cannot while its key was not seen.
  std::vector<uint32_t> key_of;
  // Per condition: a comparison of the text at a position with up to 8
  // bytes, made as one of numbers (the line's bytes there below `text`).
  std::vector<uint8_t> short_text;
  // Per condition: how the entries found test it.
  std::vector<Check> checks;
  // Per entry: how it is tested once found.
  std::vector<EntryTest> entry_tests;
  // Per entry whose conditions are all decided by where keys were seen:
  // the slots of those keys, each with whether it must begin a character
  // (the pattern must match) or must not.
  std::vector<StampCheck> stamp_checks;
  // The pairs of bytes that follow each other inside a key (bit a | b << 8
  // for a then b): a key that begins before a note and reaches into it
  // holds the line's last byte before the note followed by the note's first.
  std::vector<uint64_t> inner_pairs;
  // Per key slot: where the line being annotated showed it.
  std::vector<KeySeen> seen;
  // Per block of a line: the keys last found there.
  std::vector<Block> blocks;
  // The keys of recent words of blocks, by their hash.
  std::vector<MemoSet> memo;
  uint32_t lines = 0;  // lines annotated with this index
  // Entries found by one comparison of the text at a position.
  std::vector<PositionGroup> position_groups;
  std::vector<PositionTest> positions;
  std::vector<uint32_t> position_found;  // per group, from its first on: the entries its kept text finds
  // The end of the farthest text compared at a position inside the line: a
  // note appended at or after it cannot change what the comparisons see.
  size_t positions_reach = 0;
  // The entries whose range holds a day.
  RangeIndex range_index;
  // The entries found for the current line: while they are few, a list of
  // them (in no order, maybe twice); else (spilled, or with entries tested
  // always) bits over the entries, and per word of them a bit that is set
  // once the word may hold one.
  static constexpr uint32_t kListed = 32;
  uint32_t listed[kListed];
  uint32_t listed_count = 0;
  bool spilled = false;
  std::vector<uint64_t> work;
  std::vector<uint64_t> work_words;
  std::vector<uint64_t> always_words;
};

Index ix;

// The longest run of a pattern without '*' and '?', up to kMaxKey bytes of
// it; whole tells a pattern that is this run between stars.
bool pattern_key(const char* pattern, Key& key, bool& whole) {
  size_t best = 0, best_len = 0;
  for (size_t i = 0; pattern[i] != '\0';) {
    if (pattern[i] == '*' || pattern[i] == '?') {
      ++i;
      continue;
    }
    size_t j = i;
    while (pattern[j] != '\0' && pattern[j] != '*' && pattern[j] != '?') ++j;
    if (j - i > best_len) {
      best = i;
      best_len = j - i;
    }
    i = j;
  }
  if (best_len < 2) return false;
  key.len = static_cast<uint32_t>(best_len < kMaxKey ? best_len : kMaxKey);
  key.bytes = 0;
  memcpy(&key.bytes, pattern + best, key.len);
  // A pattern of stars around one piece matches where the piece begins at
  // a character start.
  size_t pieces = 0;
  whole = false;
  for (size_t i = 0; pattern[i] != '\0'; ++i) {
    if (pattern[i] == '?') return true;
    if (pattern[i] != '*' && (i == 0 || pattern[i - 1] == '*')) ++pieces;
  }
  whole = pieces == 1 && best_len == key.len;
  return true;
}

void set_bit(std::vector<uint64_t>& bits, uint32_t i) { bits[i / 64] |= uint64_t{1} << (i % 64); }

// Marks an entry found for the line: in the list while it has room, then
// in the bit sets.
void set_found(Index& x, uint32_t e) {
  x.work[e / 64] |= uint64_t{1} << (e % 64);
  x.work_words[e / 4096] |= uint64_t{1} << (e / 64 % 64);
}
void mark(Index& x, uint32_t e) {
  if (!x.spilled) {
    if (x.listed_count < Index::kListed) {
      x.listed[x.listed_count++] = e;
      return;
    }
    x.spilled = true;
    for (uint32_t k = 0; k < x.listed_count; ++k) set_found(x, x.listed[k]);
  }
  set_found(x, e);
}

// Sorts the listed entries from `from` on (few, mostly in order already).
void sort_listed(Index& x, uint32_t from) {
  for (uint32_t k = from + 1; k < x.listed_count; ++k) {
    const uint32_t e = x.listed[k];
    uint32_t j = k;
    for (; j > from && x.listed[j - 1] > e; --j) x.listed[j] = x.listed[j - 1];
    x.listed[j] = e;
  }
}

}  // namespace

// The bytes the index takes, bounded from above, but for the slots of its
// keys: per condition its checks, per entry its tests and bits, per pattern
// what finding its key takes while the index is built and the entries it
// finds, per entry with date or text comparisons a range and a position
// test (with the spare room of the lists they are gathered in); and the
// tables of fixed size. The slots (and what is seen of them), at most four a distinct key,
// are counted once the keys are known.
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
  const size_t per_pattern = 32 + sizeof(Key) + 5 * sizeof(uint32_t);  // Found, distinct, indices
  const size_t per_comparison = 3 * sizeof(DayRange) + 2 * (sizeof(PositionTest) + 8) + sizeof(PositionTest) +
                                sizeof(uint32_t) + sizeof(PositionGroup) + 2 * sizeof(int64_t) + sizeof(uint32_t);
  const size_t fixed = (size_t{1} << kMemoBits) * sizeof(MemoSet) + 65536 + 8192 + 256 + kKeptWords * sizeof(Block) +
                       4096;
  return fixed + f.conditions.size() * per_condition + f.entries.size() * per_entry + patterns * per_pattern +
         compared * per_comparison;
}

void drop_index() { ix = Index(); }

// Chooses how each entry is found. Only conditions before the first one
// read again for every line count: skipping an entry must not skip the
// reading of a date operand that the full test would have made.
bool build_index(const Entries& f, size_t budget) {
  Index& x = ix;
  x = Index();
  const size_t bound = index_bytes_bound(f);
  if (bound > budget) return false;
  const size_t n = f.entries.size();
  x.ranges.clear();
  x.by_key.assign(f.conditions.size(), 0);
  x.key_of.assign(f.conditions.size(), kNoKey);
  x.short_text.assign(f.conditions.size(), 0);
  for (size_t k = 0; k < f.conditions.size(); ++k) {
    const Condition& c = f.conditions[k];
    x.short_text[k] = (c.op == Op::kTextBefore || c.op == Op::kTextFrom) && c.text_len <= 8;
  }
  x.entry_tests.assign(n, EntryTest{0, 0, EntryTest::kEach, 0, 0});
  x.stamp_checks.clear();
  x.words = (n + 63) / 64;
  x.always.assign(x.words, 0);
  x.always_count = 0;
  x.work.assign(x.words, 0);
  x.work_words.assign((x.words + 63) / 64, 0);
  x.always_words.assign(x.work_words.size(), 0);
  x.lines = 0;
  // A pattern's key, for the condition of the entry.
  struct Found {
    Key key;
    uint32_t entry;
    uint32_t condition;  // in f.conditions
    bool match;          // the pattern must match
    bool whole;          // the key between stars
  };
  // Per entry: whether a pattern that must match has a key.
  std::vector<uint8_t> keyed(n, 0);
  std::vector<Found> keys;
  {
    size_t patterns = 0;
    for (const Condition& c : f.conditions) patterns += c.op == Op::kMatch || c.op == Op::kNoMatch;
    keys.reserve(patterns);
  }
  struct Test {
    int32_t position;
    uint32_t len;
    PositionTest range;
  };
  std::vector<Test> tests;
  for (uint32_t i = 0; i < n; ++i) {
    const Entry& e = f.entries[i];
    int64_t from = INT64_MIN, to = INT64_MAX;
    bool ranged = false;
    const size_t first_key = keys.size();
    for (uint32_t k = 0; k < e.count; ++k) {
      const Condition& c = f.conditions[e.first + k];
      if (c.dynamic) break;
      if (c.op == Op::kDateBefore) {
        to = std::min<int64_t>(to, int64_t{c.day} - 1);
        ranged = true;
      } else if (c.op == Op::kDateFrom) {
        from = std::max<int64_t>(from, c.day);
        ranged = true;
      } else if (c.op == Op::kMatch || c.op == Op::kNoMatch) {
        Key key{};
        bool whole = false;
        if (!pattern_key(f.text(c.text), key, whole)) continue;
        // A pattern that must not match only gains from a key that decides it.
        if (c.op == Op::kNoMatch && !whole) continue;
        keys.push_back({key, i, e.first + k, c.op == Op::kMatch, whole});
        x.by_key[e.first + k] = whole;
        if (c.op == Op::kMatch) keyed[i] = 1;
      }
    }
    // The comparisons at the position and length of the first one: the
    // entry can hold only when the text there lies in [low, high].
    Test test{0, 0, {0, ~uint64_t{0}, i}};
    bool tested = false, empty = false;
    for (uint32_t k = 0; k < e.count; ++k) {
      const Condition& c = f.conditions[e.first + k];
      if (c.dynamic) break;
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
    if (ranged) {
      // Found by its days; its patterns are then tested in full.
      for (size_t k = first_key; k < keys.size(); ++k) x.by_key[keys[k].condition] = 0;
      keys.resize(first_key);
      keyed[i] = 0;
      if (from <= to) x.ranges.push_back({from, to, i});
    } else if (keyed[i] == 0 && tested) {
      // An entry whose text cannot lie anywhere never holds.
      if (!empty && test.range.from <= test.range.last) tests.push_back(test);
    } else if (keyed[i] == 0) {
      set_bit(x.always, i);
      set_bit(x.always_words, i / 64);
      ++x.always_count;
    }
  }
  // Position tests by position and length, within each by the lowest text
  // they admit: the tests of a group after the first that admits only
  // texts above the line's cannot hold either.
  std::stable_sort(tests.begin(), tests.end(), [](const Test& a, const Test& b) {
    if (a.position != b.position) return a.position < b.position;
    return a.len != b.len ? a.len < b.len : a.range.from < b.range.from;
  });
  x.position_groups.clear();
  x.positions.clear();
  for (const Test& t : tests) {
    if (x.position_groups.empty() || x.position_groups.back().position != t.position ||
        x.position_groups.back().len != t.len) {
      const uint64_t mask = t.len == 0 ? 0 : ~uint64_t{0} << (8 * (8 - t.len));
      x.position_groups.push_back({t.position, t.len, mask, static_cast<uint32_t>(x.positions.size()), 0, false, 0, 0});
    }
    x.positions.push_back(t.range);
    ++x.position_groups.back().count;
  }
  x.position_found.assign(x.positions.size(), 0);
  x.positions_reach = 0;
  for (const PositionGroup& g : x.position_groups) {
    if (g.position >= 0) x.positions_reach = std::max<size_t>(x.positions_reach, size_t(g.position) + g.len);
  }
  // Distinct keys; per use, which of them.
  std::stable_sort(keys.begin(), keys.end(), [](const Found& a, const Found& b) {
    return a.key.len != b.key.len ? a.key.len < b.key.len : a.key.bytes < b.key.bytes;
  });
  std::vector<Key> distinct;
  std::vector<uint32_t> key_index(keys.size());
  std::vector<uint32_t> matches;  // per distinct key, the patterns that must match it
  distinct.reserve(keys.size());
  matches.reserve(keys.size());
  for (size_t k = 0; k < keys.size(); ++k) {
    if (distinct.empty() || distinct.back().len != keys[k].key.len || distinct.back().bytes != keys[k].key.bytes) {
      Key d = keys[k].key;
      d.first_use = 0;
      d.uses = 0;
      distinct.push_back(d);
      matches.push_back(0);
    }
    key_index[k] = static_cast<uint32_t>(distinct.size() - 1);
    matches.back() += keys[k].match;
  }
  // Each keyed entry is found through the key of its patterns that must
  // match that the fewest such patterns share, the first of them in the
  // entry on a tie.
  std::vector<uint32_t> finder(n, kNoKey), finder_condition(n, 0);
  std::vector<uint8_t> finder_whole(n, 0);
  for (size_t k = 0; k < keys.size(); ++k) {
    const Found& use = keys[k];
    if (!use.match) continue;
    const uint32_t was = finder[use.entry];
    if (was == kNoKey || matches[key_index[k]] < matches[was] ||
        (matches[key_index[k]] == matches[was] && use.condition < finder_condition[use.entry])) {
      finder[use.entry] = key_index[k];
      finder_condition[use.entry] = use.condition;
      finder_whole[use.entry] = use.whole;
    }
  }
  // The entries each key finds, in entry order.
  for (uint32_t i = 0; i < n; ++i) {
    if (finder[i] != kNoKey) ++distinct[finder[i]].uses;
  }
  uint32_t placed = 0;
  for (Key& d : distinct) {
    d.first_use = placed;
    placed += d.uses;
  }
  x.key_uses.assign(placed, KeyUse{0, false});
  {
    std::vector<uint32_t> next(distinct.size());
    for (size_t d = 0; d < distinct.size(); ++d) next[d] = distinct[d].first_use;
    for (uint32_t i = 0; i < n; ++i) {
      if (finder[i] != kNoKey) x.key_uses[next[finder[i]]++] = KeyUse{i, finder_whole[i] != 0};
    }
  }
  x.heads.assign(65536, 0);
  x.inner_pairs.assign(65536 / 64, 0);
  for (const Key& k : distinct) {
    x.heads[k.bytes & 0xFFFFu] |= static_cast<uint8_t>(1u << (k.len - 2));
    for (uint32_t j = 1; j < k.len; ++j) set_bit(x.inner_pairs, static_cast<uint32_t>(k.bytes >> (8 * (j - 1)) & 0xFFFFu));
  }
  // The bytes that a key holds after its first: a key that begins before
  // a note and reaches into it holds the note's first byte so.
  std::vector<uint8_t> after_first(256, 0);
  for (const Key& k : distinct) {
    for (uint32_t j = 1; j < k.len; ++j) after_first[k.bytes >> (8 * j) & 0xFFu] = 1;
  }
  for (uint32_t i = 0; i < n; ++i) {
    const Entry& e = f.entries[i];
    const unsigned char* note = reinterpret_cast<const unsigned char*>(f.text(e.note));
    bool keys_in_note = false;
    for (uint32_t p = 0; p + 1 < e.note_len && !keys_in_note; ++p)
      keys_in_note = x.heads[note[p] | static_cast<size_t>(note[p + 1]) << 8] != 0;
    x.entry_tests[i].note_keys = keys_in_note;
    x.entry_tests[i].reached = e.note_len > 0 && after_first[note[0]] != 0;
  }
  x.slot_bits = 4;
  // A quarter full at most: a key is mostly found at its first slot. Many
  // keys fill half the slots at most, which keeps them within four slots a
  // key whatever the power of two.
  const size_t fill = distinct.size() <= 4096 ? 4 : 2;
  while ((size_t{1} << x.slot_bits) < fill * distinct.size()) ++x.slot_bits;
  if (bound + (sizeof(Key) + sizeof(KeySeen)) * (size_t{1} << x.slot_bits) > budget) {
    x = Index();
    return false;
  }
  x.key_slots.assign(size_t{1} << x.slot_bits, Key{0, 0, 0, 0});
  const size_t slot_mask = (size_t{1} << x.slot_bits) - 1;
  std::vector<uint32_t> slot_of_key(distinct.size());
  for (size_t d = 0; d < distinct.size(); ++d) {
    const Key& k = distinct[d];
    size_t at = slot_of(k.bytes, k.len, x.slot_bits);
    while (x.key_slots[at].len != 0) at = (at + 1) & slot_mask;
    x.key_slots[at] = k;
    slot_of_key[d] = static_cast<uint32_t>(at);
  }
  for (size_t k = 0; k < keys.size(); ++k) x.key_of[keys[k].condition] = slot_of_key[key_index[k]];
  x.checks.assign(f.conditions.size(), Check{0, 0, 0, Check::kTested});
  for (size_t k = 0; k < f.conditions.size(); ++k) {
    const Condition& c = f.conditions[k];
    Check& check = x.checks[k];
    check.slot = x.key_of[k];
    if (check.slot != kNoKey) {
      // A pattern with a key that is not its whole must match: it cannot
      // while its key was not seen.
      check.how = x.by_key[k] == 0 ? Check::kSeen : c.op == Op::kMatch ? Check::kStart : Check::kNotStart;
    } else if (x.short_text[k] != 0) {
      check.how = c.op == Op::kTextBefore ? Check::kBelow : Check::kNotBelow;
      check.text = big_endian(f.text(c.text), c.text_len);
      check.mask = c.text_len == 0 ? 0 : ~uint64_t{0} << (8 * (8 - c.text_len));
    }
  }
  // An entry found through a whole pattern was found where its key begins
  // a character: that condition holds, and need not be tested again. When
  // every other condition is a whole pattern as well, the stamps of their
  // keys decide the entry.
  for (uint32_t i = 0; i < n; ++i) {
    if (finder[i] == kNoKey) continue;
    const Entry& e = f.entries[i];
    const uint32_t first = static_cast<uint32_t>(x.stamp_checks.size());
    bool stamps = true;
    for (uint32_t c = e.first; c < e.first + e.count && stamps; ++c) {
      if (finder_whole[i] != 0 && c == finder_condition[i]) continue;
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
  x.seen.assign(x.key_slots.size(), KeySeen{0, 0});
  x.blocks.assign(distinct.empty() ? 0 : kKeptWords, Block{});
  // The memo names slots in 16 bits.
  const BlockMemo none{{0, 0}, {}, kNoMemo};
  x.memo.assign(distinct.empty() || x.key_slots.size() >= kNoMemo ? 0 : size_t{1} << kMemoBits, MemoSet{{none, none}});
  x.key_count = distinct.size();
  x.range_index.build(x.ranges);
  return true;
}

namespace {

// The key in the slot is in the line (at a character start, or not).
inline void key_found(Index& x, size_t slot, bool at_start) {
  KeySeen& seen = x.seen[slot];
  seen.anywhere = x.lines;
  if (at_start) seen.at_start = x.lines;
  const Key& key = x.key_slots[slot];
  if (key.uses == 0) return;
  const KeyUse* const uses = x.key_uses.data();
  for (uint32_t u = key.first_use, end = key.first_use + key.uses; u < end; ++u) {
    if (at_start || !uses[u].whole) mark(x, uses[u].entry);
  }
}

// The kMaxKey bytes of the line (len bytes) from p on, zeros past its end.
uint64_t bytes_at(const unsigned char* s, size_t p, size_t len) {
  uint64_t bytes = 0;
  if (len - p >= kMaxKey) {
    memcpy(&bytes, s + p, kMaxKey);
  } else if (len >= kMaxKey) {
    // The last 8 bytes of the line, those before p shifted out.
    memcpy(&bytes, s + len - kMaxKey, kMaxKey);
    bytes >>= 8 * (p + kMaxKey - len);
  } else {
    for (size_t i = 0; i < len - p; ++i) bytes |= uint64_t{s[p + i]} << (8 * i);
  }
  return bytes;
}

// Notes the keys that begin at a position of the line, whose bytes from
// there are `bytes` (zeros past the end: a key longer than what is left
// cannot compare equal) and whose first two bytes begin keys of the
// lengths in `lengths`; with a block, the keys found are added to it.
// Kept out of line: the scans that call it stay short loops.
__attribute__((noinline)) void keys_at(Index& x, uint64_t bytes, bool at_start, uint32_t lengths, Block* block) {
  const Key* const slots = x.key_slots.data();
  const size_t slot_mask = x.key_slots.size() - 1;
  for (uint32_t rest = lengths; rest != 0; rest &= rest - 1) {
    const uint32_t size = static_cast<uint32_t>(__builtin_ctz(rest)) + 2;
    const uint64_t want = bytes & low_bytes(size);
    // want is not zero (the byte at p is not), as a free slot's bytes are.
    for (size_t at = slot_of(want, size, x.slot_bits);; at = (at + 1) & slot_mask) {
      const Key& key = slots[at];
      if (key.bytes == want && key.len == size) {
        key_found(x, at, at_start);
        if (block != nullptr) block->slots[block->count++] = static_cast<uint32_t>(at);
        break;  // the keys are distinct
      }
      if (key.len == 0) break;
    }
  }
}

// The key lengths (bit L - 2 for L bytes) that reach from p past `done`.
uint32_t longer_than(size_t done, size_t p) {
  if (p + 1 >= done) return ~uint32_t{0};
  const size_t shift = done - p - 1;  // L - 2 >= done - p - 1
  return shift >= 32 ? 0 : ~uint32_t{0} << shift;
}

// Whether the bytes [from, to) hold none with the high bit set: no lead
// byte of a double-byte character among them.
bool is_ascii(const unsigned char* s, size_t from, size_t to) {
  size_t i = from;
  uint64_t high = 0;
  for (; i + 8 <= to; i += 8) {
    uint64_t word;
    memcpy(&word, s + i, 8);
    high |= word;
  }
  for (; i < to; ++i) high |= s[i];
  return (high & 0x8080808080808080u) == 0;
}

// Notes the keys of a line of single bytes (len bytes, below kKeptLine)
// before its notes: in a block whose two words are those the keys there
// were last found in, they are those keys; elsewhere they are looked for.
// False, having noted nothing, when the line holds a double-byte character.
bool mark_blocks(Index& x, const unsigned char* s, size_t len) {
  // The line in words, zeros after it.
  uint64_t words[kKeptWords];
  const size_t full = len / kMaxKey, rest = len % kMaxKey;
  uint64_t high_bits = 0;
  for (size_t k = 0; k < full; ++k) {
    uint64_t word;
    memcpy(&word, s + k * kMaxKey, kMaxKey);
    words[k] = word;
    high_bits |= word;
  }
  size_t used = full;
  if (rest != 0) {
    uint64_t last = 0;
    if (len >= kMaxKey) {
      memcpy(&last, s + len - kMaxKey, kMaxKey);
      last >>= 8 * (kMaxKey - rest);
    } else {
      for (size_t i = 0; i < rest; ++i) last |= uint64_t{s[i]} << (8 * i);
    }
    words[used++] = last;
    high_bits |= last;
  }
  if ((high_bits & 0x8080808080808080u) != 0) return false;
  words[used] = 0;
  const uint8_t* const heads = x.heads.data();
  for (size_t b = 0; b * kMaxKey + 1 < len; ++b) {
    Block& block = x.blocks[b];
    if (block.known && words[b] == block.words[0] && words[b + 1] == block.words[1]) {
      for (uint32_t k = 0; k < block.count; ++k) key_found(x, block.slots[k], true);
      continue;
    }
    const uint64_t low = words[b], high = words[b + 1];
    block.known = true;
    block.words[0] = low;
    block.words[1] = high;
    BlockMemo* const set = x.memo.empty() ? nullptr : x.memo[memo_set(low, high)].way;
    if (set != nullptr) {
      const BlockMemo* memo = nullptr;
      if (set[0].words[0] == low && set[0].words[1] == high && set[0].count != kNoMemo) {
        memo = &set[0];
      } else if (set[1].words[0] == low && set[1].words[1] == high && set[1].count != kNoMemo) {
        memo = &set[1];
      }
      if (memo != nullptr) {
        block.count = memo->count;
        for (uint32_t k = 0; k < memo->count; ++k) {
          block.slots[k] = memo->slots[k];
          key_found(x, memo->slots[k], true);
        }
        continue;
      }
    }
    block.count = 0;
    const size_t from = b * kMaxKey;
    if (from + kMaxKey < len) {
      // Each position has a byte after it: the pairs (s[p] in the low
      // byte, as the heads are indexed) come from the two words.
#pragma GCC unroll 8
      for (unsigned o = 0; o < kMaxKey; ++o) {
        const uint32_t pair = o + 1 < kMaxKey ? static_cast<uint32_t>(low >> (8 * o)) & 0xFFFFu
                                               : static_cast<uint32_t>(low >> 56 | (high & 0xFFu) << 8);
        const uint32_t lengths = heads[pair];
        if (lengths != 0) keys_at(x, o == 0 ? low : low >> (8 * o) | high << (64 - 8 * o), true, lengths, &block);
      }
    } else {
      for (size_t p = from; p + 1 < len; ++p) {
        uint16_t pair;
        memcpy(&pair, s + p, 2);
        const uint32_t lengths = heads[pair];
        if (lengths != 0) keys_at(x, bytes_at(s, p, len), true, lengths, &block);
      }
    }
    // Past the line's end the words hold zeros, which no key does: the keys
    // found depend on the words alone, at the end of the line as elsewhere.
    if (set != nullptr && block.count <= kMemoSlots) {
      set[1] = set[0];
      BlockMemo& memo = set[0];
      memo.words[0] = low;
      memo.words[1] = high;
      memo.count = static_cast<uint16_t>(block.count);
      for (uint32_t k = 0; k < block.count; ++k) memo.slots[k] = static_cast<uint16_t>(block.slots[k]);
    }
  }
  return true;
}

// Notes the keys the line (len bytes) holds at a position p from `from` on
// with p + 1 < to; `from` grows from call to call on one line. The keys
// that lie within the first `done` bytes were noted by an earlier call on
// the same line and are passed over: those bytes and the character starts
// among them are as they were then.
// An entry is found once the key it is found through was seen (at a
// character start, for an entry that holds when found). `first` tells the
// call for the line before its notes: a line of single bytes is then
// looked at by block (mark_blocks).
void mark_keys(Index& x, const char* line, size_t to, size_t len, size_t from, size_t done, size_t& walked,
               bool first = false) {
  if (x.key_count == 0) return;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(line);
  // The line before its notes, of single bytes (every position a character
  // start): by block.
  if (first && len < kKeptLine && mark_blocks(x, s, len)) {
    walked = 0;
    return;
  }
  const uint8_t* const heads = x.heads.data();
  // The characters begin where the pattern search steps from the start of
  // the line: next is the first start at or after p. walked is the first
  // start at or after the `from` of an earlier call on the same line, whose
  // bytes up to there have not changed since.
  if (walked <= from && to <= len && is_ascii(s, walked, to)) {
    // Single bytes only: every position is a character start.
    walked = from;
    for (size_t p = from; p + 1 < to; ++p) {
      uint16_t pair;  // s[p] in the low byte, as the heads are indexed
      memcpy(&pair, s + p, 2);
      const uint32_t lengths = heads[pair];
      if (lengths != 0 && (p + 1 >= done || (lengths & longer_than(done, p)) != 0))
        keys_at(x, bytes_at(s, p, len), true, lengths & longer_than(done, p), nullptr);
    }
    return;
  }
  while (walked < from) walked += is_sjis_lead(s[walked]) && s[walked + 1] != '\0' ? 2 : 1;
  size_t next = walked;
  for (size_t p = from; p + 1 < to; ++p) {
    const bool at_start = p == next;
    if (at_start) next += is_sjis_lead(s[p]) && s[p + 1] != '\0' ? 2 : 1;
    const uint32_t lengths = heads[s[p] | static_cast<size_t>(s[p + 1]) << 8];
    if (lengths != 0 && (lengths & longer_than(done, p)) != 0) keys_at(x, bytes_at(s, p, len), at_start, lengths & longer_than(done, p), nullptr);
  }
}

// Marks the entries whose position comparisons hold for the line; only
// the groups that reach past `unchanged` bytes are tested again.
void mark_positions(Index& x, const char* line, size_t len, size_t unchanged) {
  for (PositionGroup& g : x.position_groups) {
    if (unchanged > 0 && g.position >= 0 && static_cast<size_t>(g.position) + g.len <= unchanged) continue;
    const bool inside = g.position >= 0 && static_cast<size_t>(g.position) <= len;
    const size_t left = inside ? len - static_cast<size_t>(g.position) : 0;
    const uint64_t text = inside ? big_endian(line + g.position, left) & g.mask : 0;
    uint32_t* const found = x.position_found.data() + g.first;
    if (!g.known || g.text != text) {
      const PositionTest* t = x.positions.data() + g.first;
      uint32_t n = 0;
      for (uint32_t k = 0; k < g.count && t[k].from <= text; ++k) {
        if (text <= t[k].last) found[n++] = t[k].entry;
      }
      g.known = true;
      g.text = text;
      g.found = n;
    }
    for (uint32_t k = 0; k < g.found; ++k) mark(x, found[k]);
  }
}

// The entries whose range holds the day.
void mark_ranges(Index& x, DayNumber day) {
  for (const uint32_t e : x.range_index.at(day)) mark(x, e);
}

// The next entry from i on that the index found; n when there is none.
size_t next_entry(const Index& x, size_t i, size_t n) {
  if (i >= n) return n;
  size_t w = i / 64;
  uint64_t bits = x.work[w] & (~uint64_t{0} << (i % 64));
  while (bits == 0) {
    // The next word after w that may hold an entry.
    ++w;
    size_t at = w / 64;
    if (at >= x.work_words.size()) return n;
    uint64_t marked = x.work_words[at] & (~uint64_t{0} << (w % 64));
    while (marked == 0) {
      if (++at >= x.work_words.size()) return n;
      marked = x.work_words[at];
    }
    w = at * 64 + static_cast<size_t>(__builtin_ctzll(marked));
    bits = x.work[w];
  }
  return w * 64 + static_cast<size_t>(__builtin_ctzll(bits));
}

// Appends the notes of the entries that hold; false when one hides the line.
// Whether condition k of entry i holds: a pattern of one piece holds where
// its key was seen at a character start, a pattern that must match fails
// where its key was not seen; any other condition is tested.
bool condition_holds(const Entries& f, const Index& x, size_t c, const char* line, size_t len) {
  const Check& check = x.checks[c];
  switch (check.how) {
    case Check::kTested: break;
    case Check::kStart: return x.seen[check.slot].at_start == x.lines;
    case Check::kNotStart: return x.seen[check.slot].at_start != x.lines;
    case Check::kSeen:
      if (x.seen[check.slot].anywhere != x.lines) return false;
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

}  // namespace

bool apply_indexed(const Entries& f, char* line, size_t& len, size_t cap) {
  Index& x = ix;
  // A new line: what was seen for the one before no longer counts.
  if (++x.lines == 0) {
    for (KeySeen& seen : x.seen) seen = KeySeen{0, 0};
    x.lines = 1;
  }
  // The entries found for the last line are cleared, word by word as they
  // were marked, unless every line starts from the entries tested always.
  x.listed_count = 0;
  if (x.always_count != 0) {
    std::copy(x.always.begin(), x.always.end(), x.work.begin());
    std::copy(x.always_words.begin(), x.always_words.end(), x.work_words.begin());
    x.spilled = true;
  } else if (x.spilled) {
    for (size_t at = 0; at < x.work_words.size(); ++at) {
      for (uint64_t rest = x.work_words[at]; rest != 0; rest &= rest - 1)
        x.work[at * 64 + static_cast<size_t>(__builtin_ctzll(rest))] = 0;
      x.work_words[at] = 0;
    }
    x.spilled = false;
  }
  mark_ranges(x, rendered_day);
  mark_positions(x, line, len, 0);
  size_t walked = 0;
  mark_keys(x, line, len, len, 0, 0, walked, true);
  const size_t n = f.entries.size();
  // The next entry found from `from` on, n when none; `at` is the first
  // listed entry not passed yet.
  uint32_t at = 0;
  const auto next = [&](size_t from) -> size_t {
    if (x.spilled) return next_entry(x, from, n);
    while (at < x.listed_count && x.listed[at] < from) ++at;
    return at < x.listed_count ? x.listed[at] : n;
  };
  if (!x.spilled) sort_listed(x, 0);
  for (size_t i = next(0); i < n; i = next(i + 1)) {
    const Entry& e = f.entries[i];
    const EntryTest& t = x.entry_tests[i];
    bool ok = true;
    if (t.how == EntryTest::kStamps) {
      for (const StampCheck* c = x.stamp_checks.data() + t.first, *end = c + t.count; c < end && ok; ++c)
        ok = (x.seen[c->slot].at_start == x.lines) == (c->starts != 0);
    } else if (t.how == EntryTest::kEach) {
      for (uint32_t c = e.first, end = e.first + e.count; c < end && ok; ++c) ok = condition_holds(f, x, c, line, len);
    }
    if (!ok) continue;
    if (e.kind == Note::kStop) break;
    if (e.kind == Note::kDiscard) return false;
    // Later entries see the line with this note; what it brings may hold
    // their patterns, also together with the end of the line before it.
    const size_t before = len;
    len = append_note(f, e, line, len, cap);
    // Texts at positions outside the line read as empty whatever the notes.
    const uint32_t listed = x.listed_count;
    if (before < x.positions_reach) mark_positions(x, line, len, before);
    // Keys that begin before the note and reach into it, and those inside
    // it if any can begin there (what of the note fits holds no other first
    // two bytes than the whole note).
    const unsigned char* u = reinterpret_cast<const unsigned char*>(line);
    const bool reaches = t.reached && before > 0 && len > before &&
                         (x.inner_pairs[(u[before - 1] | size_t{u[before]} << 8) / 64] >>
                              ((u[before - 1] | size_t{u[before]} << 8) % 64) &
                          1) != 0;
    if (t.note_keys || reaches) {
      const size_t scan_from = before >= kMaxKey - 1 ? before - (kMaxKey - 1) : 0;
      mark_keys(x, line, t.note_keys ? len : std::min(before + 1, len), len, scan_from, before, walked);
    }
    // Entries the note found join the list in order.
    if (!x.spilled && x.listed_count != listed) sort_listed(x, at);
  }
  return true;
}

}  // namespace annotate
