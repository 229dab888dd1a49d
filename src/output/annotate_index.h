// The rooms of the comment-file index, private to its files. Each room
// indexes one thing and has one build step and one step that, for a line,
// marks the entries it finds in the candidate set:
//   annotate_dates.cpp      entries limited to a range of days, by the day
//                           (date operands read once, and those read once a
//                           year of the day shown, per year);
//   annotate_positions.cpp  entries that compare the line's text at a
//                           position, by one comparison per position and
//                           length;
//   annotate_keys.cpp       entries that need a pattern, by a piece of text
//                           (a key) the pattern cannot match without.
// annotate_index.cpp chooses the room of each entry, merges what the rooms
// find with the entries tested always, and tests the candidates in file
// order with all their conditions, as the walk over every entry does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "output/annotate_entries.h"
#include "output/output.h"
#include "output/range_index.h"

namespace annotate {

// Up to 8 bytes as a big-endian number, zeros after them: numbers compare
// as the bytes do.
inline uint64_t big_endian(const char* text, size_t n) {
  uint64_t v = 0;
  if (n >= 8) {
    memcpy(&v, text, 8);
  } else {
    memcpy(&v, text, n);
  }
  return __builtin_bswap64(v);
}

inline void set_bit(std::vector<uint64_t>& bits, uint32_t i) { bits[i / 64] |= uint64_t{1} << (i % 64); }

// The entries found for the current line: while they are few, a list of
// them (in no order, maybe twice); else (spilled, or with entries tested
// always) bits over the entries, and per word of them a bit that is set
// once the word may hold one.
struct Candidates {
  static constexpr uint32_t kListed = 32;
  uint32_t listed[kListed];
  uint32_t listed_count = 0;
  bool spilled = false;
  std::vector<uint64_t> work;
  std::vector<uint64_t> work_words;

  void set_found(uint32_t e) {
    work[e / 64] |= uint64_t{1} << (e % 64);
    work_words[e / 4096] |= uint64_t{1} << (e / 64 % 64);
  }
  // Marks an entry found for the line: in the list while it has room, then
  // in the bit sets.
  void mark(uint32_t e) {
    if (!spilled) {
      if (listed_count < kListed) {
        listed[listed_count++] = e;
        return;
      }
      spilled = true;
      for (uint32_t k = 0; k < listed_count; ++k) set_found(listed[k]);
    }
    set_found(e);
  }
  // Sorts the listed entries from `from` on (few, mostly in order already).
  void sort_listed(uint32_t from);
  // The next entry from i on in the bits; n when there is none.
  size_t next_entry(size_t i, size_t n) const;
};

// ---- Dates (annotate_dates.cpp) ----

// The range of days of an entry's date operands read once: the days from
// `from` to `to`, both included, outside which it cannot hold.
using Range = DayRange;

struct DateRoom {
  // The entries whose range holds a day.
  std::vector<Range> ranges;
  RangeIndex range_index;
  // Entries limited to days of a year by operands that take the year of
  // the day shown, each with the range of its operands read once: the
  // ranges of a year are those of the year memo's days for it.
  std::vector<Range> yearly;
  uint32_t yearly_calendars = 0;  // bit per calendar F to J whose year the operands take
  bool yearly_built = false;
  int32_t yearly_years[5] = {};  // the years the ranges were built for
  RangeIndex year_index;
  std::vector<Range> year_ranges;
};

// What an entry's date conditions before the first read for every line
// say: the range of those read once, and whether one is read once a year
// (its calendars added to room.yearly_calendars).
struct DateLimits {
  int64_t from = INT64_MIN;
  int64_t to = INT64_MAX;
  bool ranged = false;
  bool yearly = false;
};
DateLimits date_limits(const Entries& f, const Entry& e, DateRoom& room);
// Files the entry under its limits: a range of days, or a yearly range.
void add_dated(DateRoom& room, const DateLimits& limits, uint32_t entry);
// Builds the index of the ranges filed.
void build_dates(DateRoom& room);
// Marks the yearly entries whose range of the day's year holds the day.
void mark_yearly(const Entries& f, DateRoom& room, DayNumber day, Candidates& found);
// Marks the entries whose range holds the day.
inline void mark_dates(const Entries& f, DateRoom& room, DayNumber day, Candidates& found) {
  for (const uint32_t e : room.range_index.at(day)) found.mark(e);
  if (!room.yearly.empty()) mark_yearly(f, room, day, found);
}

// ---- Positions (annotate_positions.cpp) ----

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
  bool known;  // found holds the entries of the text `text`
  uint64_t text;
  uint32_t found;  // how many, from PositionRoom::found[first] on
};
// An entry's comparisons at the position and length of its first one.
struct EntryPositions {
  int32_t position;
  uint32_t len;
  PositionTest range;
};

struct PositionRoom {
  std::vector<EntryPositions> pending;  // while the index is built
  std::vector<PositionGroup> groups;
  std::vector<PositionTest> tests;
  std::vector<uint32_t> found;  // per group, from its first on: the entries its kept text finds
  // The end of the farthest text compared at a position inside the line: a
  // note appended at or after it cannot change what the comparisons see.
  size_t reach = 0;
};

// Files the entry under its comparisons of the text at a position, when it
// has some of up to 8 bytes before a date read for every line; false when
// it has none. An entry whose comparisons no text passes is not filed.
bool add_positions(const Entries& f, const Entry& e, uint32_t entry, PositionRoom& room);
// Groups the comparisons filed by position and length.
void build_positions(PositionRoom& room);
// Marks the entries whose comparisons hold for the line; only the groups
// that reach past `unchanged` bytes are tested again.
void mark_positions(PositionRoom& room, const char* line, size_t len, size_t unchanged, Candidates& found);

// ---- Keys (annotate_keys.cpp) ----

// A piece of an entry's pattern (2 to kMaxKey bytes) that every matching
// line holds.
constexpr size_t kMaxKey = 8;
constexpr uint32_t kNoKey = ~uint32_t{0};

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
// of the line (KeyRoom::lines) when the key was last seen in it, and when it
// was last seen at a character start.
struct KeySeen {
  uint32_t anywhere;
  uint32_t at_start;
};
// A pattern's key, for the condition of the entry, while the index is built.
struct PatternKey {
  Key key;
  uint32_t entry;
  uint32_t condition;  // in f.conditions
  bool match;          // the pattern must match
  bool whole;          // the key between stars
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
// of the words, in sets of four, the last one found first; a few keys to
// each, so that a block whose words changed since the line before is mostly
// not scanned either. The marked /u run of 100,000 days shows 3,416 pairs
// again and again: 8,192 memos in sets of two missed 17,500 of its 200,000
// looks (pairs of the same hash drove each other out), these miss 3,700,
// about the pairs seen for the first time (the many-entries budget).
struct BlockMemo {
  uint64_t words[2];
  uint16_t slots[7];  // slots of the keys: the memo is used with fewer than kNoMemo slots
  uint16_t count;     // kNoMemo: holds nothing
};
constexpr uint16_t kNoMemo = 0xFFFF;
constexpr uint32_t kMemoSlots = 7;
constexpr uint32_t kMemoWays = 4;
constexpr uint32_t kMemoBits = 12;  // sets of four: 16384 memos, 512 KB
// A set in two cache lines.
struct alignas(64) MemoSet {
  BlockMemo way[kMemoWays];
};

struct KeyRoom {
  std::vector<PatternKey> pending;  // while the index is built
  std::vector<Key> slots;           // by the hash of the key
  uint32_t slot_bits = 0;
  std::vector<KeyUse> uses;
  size_t count = 0;  // distinct keys
  // For the first two bytes of the keys, the lengths of the keys that
  // begin with them (bit L - 2 for L bytes): most positions of a line begin
  // no key and are passed at once.
  std::vector<uint8_t> heads;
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
  std::vector<uint8_t> after_first;  // while the index is built: the bytes a key holds after its first
};

// How each keyed entry is found, once the keys are known.
struct KeyFinders {
  std::vector<uint32_t> key;        // per entry: the distinct key that finds it, kNoKey for none
  std::vector<uint32_t> condition;  // per entry: the condition of that key
  std::vector<uint8_t> whole;       // per entry: that pattern is the key between stars
  std::vector<uint32_t> slot_of;    // per condition: the slot of its pattern's key, kNoKey for none
};

// The longest run of a pattern without '*' and '?', up to kMaxKey bytes of
// it; whole tells a pattern that is this run between stars.
bool pattern_key(const char* pattern, Key& key, bool& whole);
// Files the keys of the entry's patterns before a date read for every
// line (by_key: per condition, whether its pattern is its key between
// stars); true when a pattern that must match has one.
bool add_keys(const Entries& f, const Entry& e, uint32_t entry, KeyRoom& room, std::vector<uint8_t>& by_key);
// The distinct keys of the patterns filed (room.pending), which entries
// each finds, and the first bytes and pairs that begin and fill them.
// Returns the distinct keys; the slots are not made yet.
std::vector<Key> build_keys(const Entries& f, KeyRoom& room, KeyFinders& finders, std::vector<uint32_t>& key_index);
// The slots a table of the distinct keys takes.
size_t key_slot_count(size_t distinct);
// Puts the distinct keys in their slots and sets up what a line keeps of
// them; per condition with a key, its slot in finders.slot_of.
void place_keys(KeyRoom& room, const std::vector<Key>& distinct, const std::vector<uint32_t>& key_index,
                KeyFinders& finders);
// Whether a key can begin within the note, and whether the note's first
// byte is one that some key holds after its first.
void note_keys(const Entries& f, const KeyRoom& room, const Entry& e, bool& inside, bool& reached);
// A new line: what was seen for the one before no longer counts.
inline void new_key_line(KeyRoom& room) {
  if (++room.lines == 0) {
    for (KeySeen& seen : room.seen) seen = KeySeen{0, 0};
    room.lines = 1;
  }
}
// Notes the keys the line (len bytes) holds at a position p from `from` on
// with p + 1 < to, and marks the entries they find; see annotate_keys.cpp.
void mark_keys(KeyRoom& room, Candidates& found, const char* line, size_t to, size_t len, size_t from, size_t done,
               size_t& walked, bool first = false);
inline bool seen_at_start(const KeyRoom& room, uint32_t slot) { return room.seen[slot].at_start == room.lines; }
inline bool seen_anywhere(const KeyRoom& room, uint32_t slot) { return room.seen[slot].anywhere == room.lines; }

}  // namespace annotate
