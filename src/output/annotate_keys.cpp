// The room of the comment-file index for keys: an entry that needs a
// pattern is found by a piece of text (a key) that the pattern cannot match
// without, its other patterns then decided from where the line showed
// their keys. From line to line the room keeps what depends on a piece of
// text only: the keys found in each block of a line of single bytes, and
// the keys of recent pairs of words (the block memo). The lines of a run
// of days differ in few bytes, so most of a line is then not looked at
// again.
#include <algorithm>
#include <cstring>
#include <vector>

#include "output/annotate_index.h"
#include "text/sjis.h"

namespace annotate {
namespace {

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

// The distinct keys of the patterns (sorted by length and bytes) and, per
// pattern, which of them; per distinct key, how many patterns must match it.
std::vector<Key> distinct_keys(std::vector<PatternKey>& keys, std::vector<uint32_t>& key_index,
                               std::vector<uint32_t>& matches) {
  std::stable_sort(keys.begin(), keys.end(), [](const PatternKey& a, const PatternKey& b) {
    return a.key.len != b.key.len ? a.key.len < b.key.len : a.key.bytes < b.key.bytes;
  });
  std::vector<Key> distinct;
  key_index.assign(keys.size(), 0);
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
  return distinct;
}

// Each keyed entry is found through the key of its patterns that must
// match that the fewest such patterns share, the first of them in the
// entry on a tie.
void choose_finders(const std::vector<PatternKey>& keys, const std::vector<uint32_t>& key_index,
                    const std::vector<uint32_t>& matches, KeyFinders& finders) {
  for (size_t k = 0; k < keys.size(); ++k) {
    const PatternKey& use = keys[k];
    if (!use.match) continue;
    const uint32_t was = finders.key[use.entry];
    if (was == kNoKey || matches[key_index[k]] < matches[was] ||
        (matches[key_index[k]] == matches[was] && use.condition < finders.condition[use.entry])) {
      finders.key[use.entry] = key_index[k];
      finders.condition[use.entry] = use.condition;
      finders.whole[use.entry] = use.whole;
    }
  }
}

// The entries each key finds, in entry order.
void list_uses(KeyRoom& room, std::vector<Key>& distinct, const KeyFinders& finders) {
  const uint32_t n = static_cast<uint32_t>(finders.key.size());
  for (uint32_t i = 0; i < n; ++i) {
    if (finders.key[i] != kNoKey) ++distinct[finders.key[i]].uses;
  }
  uint32_t placed = 0;
  for (Key& d : distinct) {
    d.first_use = placed;
    placed += d.uses;
  }
  room.uses.assign(placed, KeyUse{0, false});
  std::vector<uint32_t> next(distinct.size());
  for (size_t d = 0; d < distinct.size(); ++d) next[d] = distinct[d].first_use;
  for (uint32_t i = 0; i < n; ++i) {
    if (finders.key[i] != kNoKey) room.uses[next[finders.key[i]]++] = KeyUse{i, finders.whole[i] != 0};
  }
}

}  // namespace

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

bool add_keys(const Entries& f, const Entry& e, uint32_t entry, KeyRoom& room, std::vector<uint8_t>& by_key) {
  bool keyed = false;
  for (uint32_t k = 0; k < e.count; ++k) {
    const Condition& c = f.conditions[e.first + k];
    if (c.reading == Reading::kPerLine) break;
    if (c.op != Op::kMatch && c.op != Op::kNoMatch) continue;
    Key key{};
    bool whole = false;
    if (!pattern_key(f.text(c.text), key, whole)) continue;
    // A pattern that must not match only gains from a key that decides it.
    if (c.op == Op::kNoMatch && !whole) continue;
    room.pending.push_back({key, entry, e.first + k, c.op == Op::kMatch, whole});
    by_key[e.first + k] = whole;
    keyed = keyed || c.op == Op::kMatch;
  }
  return keyed;
}

std::vector<Key> build_keys(const Entries& f, KeyRoom& room, KeyFinders& finders, std::vector<uint32_t>& key_index) {
  const size_t n = f.entries.size();
  std::vector<uint32_t> matches;  // per distinct key, the patterns that must match it
  std::vector<Key> distinct = distinct_keys(room.pending, key_index, matches);
  finders.key.assign(n, kNoKey);
  finders.condition.assign(n, 0);
  finders.whole.assign(n, 0);
  choose_finders(room.pending, key_index, matches, finders);
  list_uses(room, distinct, finders);
  room.heads.assign(65536, 0);
  room.inner_pairs.assign(65536 / 64, 0);
  for (const Key& k : distinct) {
    room.heads[k.bytes & 0xFFFFu] |= static_cast<uint8_t>(1u << (k.len - 2));
    for (uint32_t j = 1; j < k.len; ++j) set_bit(room.inner_pairs, static_cast<uint32_t>(k.bytes >> (8 * (j - 1)) & 0xFFFFu));
  }
  // The bytes that a key holds after its first: a key that begins before
  // a note and reaches into it holds the note's first byte so.
  room.after_first.assign(256, 0);
  for (const Key& k : distinct) {
    for (uint32_t j = 1; j < k.len; ++j) room.after_first[k.bytes >> (8 * j) & 0xFFu] = 1;
  }
  return distinct;
}

void note_keys(const Entries& f, const KeyRoom& room, const Entry& e, bool& inside, bool& reached) {
  const unsigned char* note = reinterpret_cast<const unsigned char*>(f.text(e.note));
  inside = false;
  for (uint32_t p = 0; p + 1 < e.note_len && !inside; ++p)
    inside = room.heads[note[p] | static_cast<size_t>(note[p + 1]) << 8] != 0;
  reached = e.note_len > 0 && room.after_first[note[0]] != 0;
}

size_t key_slot_count(size_t distinct) {
  // A quarter full at most: a key is mostly found at its first slot. Many
  // keys fill half the slots at most, which keeps them within four slots a
  // key whatever the power of two.
  uint32_t bits = 4;
  const size_t fill = distinct <= 4096 ? 4 : 2;
  while ((size_t{1} << bits) < fill * distinct) ++bits;
  return size_t{1} << bits;
}

void place_keys(KeyRoom& room, const std::vector<Key>& distinct, const std::vector<uint32_t>& key_index,
                KeyFinders& finders) {
  const size_t slots = key_slot_count(distinct.size());
  room.slot_bits = static_cast<uint32_t>(__builtin_ctzll(slots));
  room.slots.assign(slots, Key{0, 0, 0, 0});
  const size_t slot_mask = slots - 1;
  std::vector<uint32_t> slot_of_key(distinct.size());
  for (size_t d = 0; d < distinct.size(); ++d) {
    const Key& k = distinct[d];
    size_t at = slot_of(k.bytes, k.len, room.slot_bits);
    while (room.slots[at].len != 0) at = (at + 1) & slot_mask;
    room.slots[at] = k;
    slot_of_key[d] = static_cast<uint32_t>(at);
  }
  for (size_t k = 0; k < room.pending.size(); ++k) finders.slot_of[room.pending[k].condition] = slot_of_key[key_index[k]];
  room.pending = std::vector<PatternKey>();
  room.after_first = std::vector<uint8_t>();
  room.seen.assign(room.slots.size(), KeySeen{0, 0});
  room.blocks.assign(distinct.empty() ? 0 : kKeptWords, Block{});
  // The memo names slots in 16 bits.
  const BlockMemo none{{0, 0}, {}, kNoMemo};
  room.memo.assign(distinct.empty() || room.slots.size() >= kNoMemo ? 0 : size_t{1} << kMemoBits,
                   MemoSet{{none, none, none, none}});
  room.count = distinct.size();
  room.lines = 0;
}

namespace {

// The key in the slot is in the line (at a character start, or not).
inline void key_found(KeyRoom& x, Candidates& found, size_t slot, bool at_start) {
  KeySeen& seen = x.seen[slot];
  seen.anywhere = x.lines;
  if (at_start) seen.at_start = x.lines;
  const Key& key = x.slots[slot];
  if (key.uses == 0) return;
  const KeyUse* const uses = x.uses.data();
  for (uint32_t u = key.first_use, end = key.first_use + key.uses; u < end; ++u) {
    if (at_start || !uses[u].whole) found.mark(uses[u].entry);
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
__attribute__((noinline)) void keys_at(KeyRoom& x, Candidates& found, uint64_t bytes, bool at_start, uint32_t lengths, Block* block) {
  const Key* const slots = x.slots.data();
  const size_t slot_mask = x.slots.size() - 1;
  for (uint32_t rest = lengths; rest != 0; rest &= rest - 1) {
    const uint32_t size = static_cast<uint32_t>(__builtin_ctz(rest)) + 2;
    const uint64_t want = bytes & low_bytes(size);
    // want is not zero (the byte at p is not), as a free slot's bytes are.
    for (size_t at = slot_of(want, size, x.slot_bits);; at = (at + 1) & slot_mask) {
      const Key& key = slots[at];
      if (key.bytes == want && key.len == size) {
        key_found(x, found, at, at_start);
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

// The line (len bytes, below kKeptLine) in words of kMaxKey bytes, zeros
// after it; false when a byte has its high bit set (the lead byte of a
// double-byte character).
bool line_words(const unsigned char* s, size_t len, uint64_t* words) {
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
  words[used] = 0;
  return (high_bits & 0x8080808080808080u) == 0;
}

// The memo of the two words in their set, if it holds them.
const BlockMemo* memo_of(const BlockMemo* set, uint64_t low, uint64_t high) {
  for (uint32_t w = 0; w < kMemoWays; ++w) {
    if (set[w].words[0] == low && set[w].words[1] == high && set[w].count != kNoMemo) return &set[w];
  }
  return nullptr;
}

// Looks for the keys that begin in the block from `from` on, whose two
// words are low and high.
void scan_block(KeyRoom& x, Candidates& found, Block& block, const unsigned char* s, size_t len, size_t from,
                uint64_t low, uint64_t high) {
  const uint8_t* const heads = x.heads.data();
  if (from + kMaxKey < len) {
    // Each position has a byte after it: the pairs (s[p] in the low
    // byte, as the heads are indexed) come from the two words.
#pragma GCC unroll 8
    for (unsigned o = 0; o < kMaxKey; ++o) {
      const uint32_t pair = o + 1 < kMaxKey ? static_cast<uint32_t>(low >> (8 * o)) & 0xFFFFu
                                             : static_cast<uint32_t>(low >> 56 | (high & 0xFFu) << 8);
      const uint32_t lengths = heads[pair];
      if (lengths != 0)
        keys_at(x, found, o == 0 ? low : low >> (8 * o) | high << (64 - 8 * o), true, lengths, &block);
    }
  } else {
    for (size_t p = from; p + 1 < len; ++p) {
      uint16_t pair;
      memcpy(&pair, s + p, 2);
      const uint32_t lengths = heads[pair];
      if (lengths != 0) keys_at(x, found, bytes_at(s, p, len), true, lengths, &block);
    }
  }
}

// Notes the keys of a line of single bytes (len bytes, below kKeptLine)
// before its notes: in a block whose two words are those the keys there
// were last found in, they are those keys; elsewhere they are looked for.
// False, having noted nothing, when the line holds a double-byte character.
bool mark_blocks(KeyRoom& x, Candidates& found, const unsigned char* s, size_t len) {
  uint64_t words[kKeptWords];
  if (!line_words(s, len, words)) return false;
  for (size_t b = 0; b * kMaxKey + 1 < len; ++b) {
    Block& block = x.blocks[b];
    if (block.known && words[b] == block.words[0] && words[b + 1] == block.words[1]) {
      for (uint32_t k = 0; k < block.count; ++k) key_found(x, found, block.slots[k], true);
      continue;
    }
    const uint64_t low = words[b], high = words[b + 1];
    block.known = true;
    block.words[0] = low;
    block.words[1] = high;
    BlockMemo* const set = x.memo.empty() ? nullptr : x.memo[memo_set(low, high)].way;
    if (const BlockMemo* memo = set != nullptr ? memo_of(set, low, high) : nullptr) {
      block.count = memo->count;
      for (uint32_t k = 0; k < memo->count; ++k) {
        block.slots[k] = memo->slots[k];
        key_found(x, found, memo->slots[k], true);
      }
      continue;
    }
    block.count = 0;
    scan_block(x, found, block, s, len, b * kMaxKey, low, high);
    // Past the line's end the words hold zeros, which no key does: the keys
    // found depend on the words alone, at the end of the line as elsewhere.
    if (set != nullptr && block.count <= kMemoSlots) {
      for (uint32_t w = kMemoWays - 1; w > 0; --w) set[w] = set[w - 1];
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
}  // namespace

void mark_keys(KeyRoom& x, Candidates& found, const char* line, size_t to, size_t len, size_t from, size_t done,
               size_t& walked, bool first) {
  if (x.count == 0) return;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(line);
  // The line before its notes, of single bytes (every position a character
  // start): by block.
  if (first && len < kKeptLine && mark_blocks(x, found, s, len)) {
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
        keys_at(x, found, bytes_at(s, p, len), true, lengths & longer_than(done, p), nullptr);
    }
    return;
  }
  while (walked < from) walked += is_sjis_lead(s[walked]) && s[walked + 1] != '\0' ? 2 : 1;
  size_t next = walked;
  for (size_t p = from; p + 1 < to; ++p) {
    const bool at_start = p == next;
    if (at_start) next += is_sjis_lead(s[p]) && s[p + 1] != '\0' ? 2 : 1;
    const uint32_t lengths = heads[s[p] | static_cast<size_t>(s[p + 1]) << 8];
    if (lengths != 0 && (lengths & longer_than(done, p)) != 0) keys_at(x, found, bytes_at(s, p, len), at_start, lengths & longer_than(done, p), nullptr);
  }
}

// Marks the entries whose position comparisons hold for the line; only

}  // namespace annotate
