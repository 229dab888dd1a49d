// Comment-file annotations: a line holding the marker '^' gets the notes of
// every comment-file entry whose conditions hold for it, or is hidden.
//
// The file is found on the path at the first marked line and again after
// the `comment` setting was stored. Its entries are parsed once and kept
// until the file changes, so that edits still take effect at the next
// marked line. The first marked lines compare the file's identity, size
// and modification time with one stat each; a longer run then watches the
// file (platform/file_watch.h), which costs nothing while it is left alone.
// Where it cannot be watched, the stat per marked line stays.
// Date operands that do not depend on the printed day are kept as day
// numbers. An index keeps each line from testing every entry: entries
// limited to a range of days are found by the day, entries that need a
// pattern by a piece of text the pattern cannot match without; only the
// entries found are tested, in file order, with all their conditions.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "input/input.h"
#include "output/output.h"
#include "output/output_stages.h"
#include "platform/fatal.h"
#include "output/range_index.h"
#include "platform/file_watch.h"
#include "text/sjis.h"
#include "platform/text_file.h"
#include "settings/program_file.h"
#include "settings/resource.h"

int16_t (*comment_word_applier)(const char* word) = nullptr;

namespace {

// A physical line is read in pieces of at most this many bytes.
constexpr size_t kReadPiece = 298;

enum class Op : uint8_t { kAlways, kDateBefore, kDateFrom, kTextBefore, kTextFrom, kMatch, kNoMatch };

struct Condition {
  Op op;
  bool dynamic;       // a date operand read again for every line
  DayNumber day;      // a date operand read once
  int32_t position;   // the line position of a text comparison
  uint32_t text;      // the operand text in the pool: date, compared text or pattern
  uint32_t text_len;
  bool by_key;         // a pattern of one piece: decided by where the index found its key
  uint64_t head;       // the first 8 bytes of a compared text, big-endian, zeros after it
};

// Up to 8 bytes as a big-endian number, zeros after them: numbers compare
// as the bytes do.
uint64_t big_endian(const char* text, size_t n) {
  uint64_t v = 0;
  memcpy(&v, text, n < 8 ? n : 8);
  return __builtin_bswap64(v);
}

enum class Note : uint8_t { kAppend, kStop, kDiscard };

struct Entry {
  uint32_t first;  // conditions
  uint32_t count;
  uint32_t note;  // the annotation in the pool, '\' already made line feeds
  uint32_t note_len;
  Note kind;
  bool note_keys;  // a key may begin inside the note
  bool by_key;     // found by the index, it holds (its one condition has a whole key)
};

// A range of days outside which an entry cannot hold.
using Range = DayRange;

// A piece of an entry's pattern (2 to kMaxKey bytes) that every matching
// line holds.
constexpr size_t kMaxKey = 8;
struct KeyUse {
  uint32_t entry;
  uint8_t condition;  // which condition of the entry, below kKeyedConditions
  bool negated;       // the condition holds where the pattern does not match
  bool whole;         // the pattern is this one piece: found at a character start, it matches
  bool alone;         // whole, and the entry's only condition: found so, the entry holds
};
// The keys of the index are distinct; each lists the conditions that use it.
struct Key {
  uint64_t bytes;  // zeros after len bytes
  uint32_t first_use;
  uint32_t uses : 28;  // a file of kTextFileLimit bytes has fewer conditions
  uint32_t len : 4;
};
// Conditions of an entry that can have a key.
constexpr uint32_t kKeyedConditions = 64;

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
struct PositionGroup {
  int32_t position;
  uint32_t len;
  uint64_t mask;  // the bytes compared
  uint32_t first;
  uint32_t count;
};

struct Parsed {
  bool valid = false;
  bool looked = false;  // the file was looked at since it was found
  bool refused = false;  // the file as stamped could not be read
  uint32_t looks = 0;   // marked lines that looked at it with a stat, up to kLooksBeforeWatch
  FileStamp stamp;
  uint32_t generation = 0;  // resource_generation when parsed
  int32_t yv = 0, lv = 0, dv = 0, vv = 0;  // the variables date operands were read with
  uint8_t hour = 0;
  std::string pool;
  std::vector<Condition> conditions;
  std::vector<Entry> entries;
  // The index, in bit sets over the entries.
  size_t words = 0;
  std::vector<uint64_t> always;
  std::vector<Range> ranges;
  std::vector<Key> key_slots;
  uint32_t slot_bits = 0;
  std::vector<KeyUse> key_uses;
  // For the first two bytes of the keys, the lengths of the keys that
  // begin with them (bit L - 2 for L bytes): most positions of a line begin
  // no key and are passed at once.
  std::vector<uint8_t> heads;
  // Per entry: the keyed conditions, and for the line being annotated
  // (line == lines) those whose key was seen and those proved to match.
  struct KeyState {
    uint64_t keyed;
    uint64_t seen;
    uint64_t proved;
    uint32_t line;
  };
  std::vector<KeyState> key_state;
  uint32_t lines = 0;  // lines annotated with this parse
  // Entries found by one comparison of the text at a position.
  std::vector<PositionGroup> position_groups;
  std::vector<PositionTest> positions;
  // The entries whose range holds a day.
  RangeIndex range_index;
  // The entries found for the current line, and per word of it a bit that
  // is set once the word may hold one.
  std::vector<uint64_t> work;
  std::vector<uint64_t> work_words;
  std::vector<uint64_t> always_words;
};

// The comment file's place: not looked up yet, none, or a path.
bool looked_up = false;
uint32_t looked_up_generation = 0;
bool have_path = false;
char comment_path[kPathBuffer];
Parsed parsed;
bool busy = false;

bool is_white(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

uint32_t add_text(std::string& pool, const char* text, size_t len) {
  const uint32_t at = static_cast<uint32_t>(pool.size());
  pool.append(text, len);
  pool.push_back('\0');
  return at;
}

// A date operand that reads the same for every line and whose reading
// cannot fail, prints nothing and changes nothing is read once, when the
// file is parsed: reading it early is then the same as reading it when its
// condition is tested. These are one to three numbers (a western date, not
// while era names stand in for it), five numbers (a long count; more set
// the width of the Maya column), and a letter F to J with a year and at
// most seven more numbers, or D or M with at most eight. Numbers are
// decimal words of up to seven characters, so that no year reaches the
// open ends. Everything else (a letter alone, which may ask for an end
// that its calendar lacks, month and era names, option words, times,
// today) is read when its condition is tested, for every line.
bool is_number_word(const char* w, size_t n) {
  size_t i = 0;
  if (i < n && (w[i] == '+' || w[i] == '-')) ++i;
  if (i >= n || n > 7) return false;
  for (; i < n; ++i) {
    if (!is_digit(static_cast<unsigned char>(w[i]))) return false;
  }
  return true;
}

bool is_static_date(const char* text) {
  // Years near the open ends could be reached through the year offset.
  if (settings.yv > 0x3FFFFFFF || settings.yv < -0x3FFFFFFF) return false;
  int count = 0;
  char letter = 0;
  for (const char* p = text;;) {
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '\0') break;
    const char* w = p;
    while (*p != '\0' && *p != ' ' && *p != '\t') ++p;
    const size_t n = static_cast<size_t>(p - w);
    if (count == 0 && n == 1 && strchr("FGHIJDMfghijdm", *w) != nullptr) {
      letter = static_cast<char>(ascii_upper(static_cast<unsigned char>(*w)));
    } else if (!is_number_word(w, n)) {
      return false;
    }
    ++count;
  }
  if (letter == 'D' || letter == 'M') return count <= 9;
  if (letter != 0) return count >= 2 && count <= 9;
  if (settings.vv != kNone) return false;
  return (count >= 1 && count <= 3) || count == 5;
}

int16_t no_option_words(const char*) { return 0; }

DayNumber read_date(const char* text) {
  char words[kLineBuffer];
  copy_text(words, sizeof words, text);
  char* list[1] = {words};
  return parse_date(0, list, comment_word_applier != nullptr ? comment_word_applier : no_option_words);
}

void parse_condition(Parsed& f, const char* text, size_t len) {
  Condition c{Op::kAlways, false, 0, 0, 0, 0, false, 0};
  size_t i = 0;
  while (i < len && is_white(static_cast<unsigned char>(text[i]))) ++i;
  if (i < len) {
    const char op = text[i++];
    const char* operand = text + i;
    const size_t n = len - i;
    c.text = add_text(f.pool, operand, n);
    c.text_len = static_cast<uint32_t>(n);
    const char* stored = f.pool.c_str() + c.text;
    if (op == '<' || op == '>') {
      if (n > 0 && operand[0] == ' ') {
        c.op = op == '<' ? Op::kDateBefore : Op::kDateFrom;
        c.dynamic = !is_static_date(stored);
        if (!c.dynamic) c.day = read_date(stored);
      } else {
        c.op = op == '<' ? Op::kTextBefore : Op::kTextFrom;
        c.position = parse_long(stored);
        // The compared text begins after the first blank after the number.
        const char* blank = sjis_strchr(stored, ' ');
        const uint32_t skip = blank != nullptr ? static_cast<uint32_t>(blank + 1 - stored) : c.text_len;
        c.text += skip;
        c.text_len -= skip;
        c.head = big_endian(f.pool.c_str() + c.text, c.text_len);
      }
    } else if (op == '=') {
      c.op = Op::kMatch;
    } else if (op == '~') {
      c.op = Op::kNoMatch;
    }
  }
  f.conditions.push_back(c);
}

// One entry line (cut at its comment); lines without ':' are no entries.
void parse_entry(Parsed& f, char* line) {
  char* colon = sjis_strchr(line, ':');
  if (colon == nullptr) return;
  *colon = '\0';
  Entry e{static_cast<uint32_t>(f.conditions.size()), 0, 0, 0, Note::kAppend, true, false};
  for (char* p = line;;) {
    char* amp = sjis_strchr(p, '&');
    const size_t len = amp != nullptr ? static_cast<size_t>(amp - p) : strlen(p);
    parse_condition(f, p, len);
    ++e.count;
    if (amp == nullptr) break;
    p = amp + 1;
  }
  char* note = colon + 1;
  size_t n = strlen(note);
  if (n > 0 && note[n - 1] == '\n') note[--n] = '\0';
  if (n == 0) {
    e.kind = Note::kStop;
  } else if (strcmp(note, "@") == 0) {
    e.kind = Note::kDiscard;
  } else {
    for (char* b = sjis_strchr(note, '\\'); b != nullptr; b = sjis_strchr(b + 1, '\\')) *b = '\n';
  }
  e.note = add_text(f.pool, note, n);
  e.note_len = static_cast<uint32_t>(n);
  f.entries.push_back(e);
}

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

// Marks an entry found for the line.
void mark(Parsed& f, uint32_t e) {
  f.work[e / 64] |= uint64_t{1} << (e % 64);
  f.work_words[e / 4096] |= uint64_t{1} << (e / 64 % 64);
}

// Chooses how each entry is found. Only conditions before the first one
// read again for every line count: skipping an entry must not skip the
// reading of a date operand that the full test would have made.
void build_index(Parsed& f) {
  const size_t n = f.entries.size();
  f.words = (n + 63) / 64;
  f.always.assign(f.words, 0);
  f.work.assign(f.words, 0);
  f.work_words.assign((f.words + 63) / 64, 0);
  f.always_words.assign(f.work_words.size(), 0);
  f.key_state.assign(n, Parsed::KeyState{0, 0, 0, 0});
  f.lines = 0;
  struct Found {
    Key key;
    KeyUse use;
  };
  std::vector<Found> keys;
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
      } else if ((c.op == Op::kMatch || c.op == Op::kNoMatch) && k < kKeyedConditions) {
        Key key{};
        bool whole = false;
        if (!pattern_key(f.pool.c_str() + c.text, key, whole)) continue;
        // A pattern that must not match only gains from a key that decides it.
        if (c.op == Op::kNoMatch && !whole) continue;
        const bool alone = whole && c.op == Op::kMatch && e.count == 1;
        keys.push_back({key, KeyUse{i, static_cast<uint8_t>(k), c.op == Op::kNoMatch, whole, alone}});
        f.conditions[e.first + k].by_key = whole;
        if (c.op == Op::kMatch) f.key_state[i].keyed |= uint64_t{1} << k;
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
      if (!tested) {
        tested = true;
        test.position = c.position;
        test.len = c.text_len;
      } else if (c.position != test.position || c.text_len != test.len) {
        continue;
      }
      if (c.op == Op::kTextFrom) {
        test.range.from = std::max(test.range.from, c.head);
      } else if (c.head == 0) {
        empty = true;  // nothing sorts before it
      } else {
        test.range.last = std::min(test.range.last, c.head - 1);
      }
    }
    f.entries[i].by_key = !ranged && keys.size() == first_key + 1 && keys.back().use.alone;
    if (ranged) {
      // Found by its days; its patterns are then tested in full.
      for (size_t k = first_key; k < keys.size(); ++k) f.conditions[e.first + keys[k].use.condition].by_key = false;
      keys.resize(first_key);
      f.key_state[i].keyed = 0;
      if (from <= to) f.ranges.push_back({from, to, i});
    } else if (f.key_state[i].keyed == 0 && tested) {
      // An entry whose text cannot lie anywhere never holds.
      if (!empty && test.range.from <= test.range.last) tests.push_back(test);
    } else if (f.key_state[i].keyed == 0) {
      set_bit(f.always, i);
      set_bit(f.always_words, i / 64);
    }
  }
  // Position tests by position and length, in entry order within each.
  std::stable_sort(tests.begin(), tests.end(), [](const Test& a, const Test& b) {
    return a.position != b.position ? a.position < b.position : a.len < b.len;
  });
  f.position_groups.clear();
  f.positions.clear();
  for (const Test& t : tests) {
    if (f.position_groups.empty() || f.position_groups.back().position != t.position ||
        f.position_groups.back().len != t.len) {
      const uint64_t mask = t.len == 0 ? 0 : ~uint64_t{0} << (8 * (8 - t.len));
      f.position_groups.push_back({t.position, t.len, mask, static_cast<uint32_t>(f.positions.size()), 0});
    }
    f.positions.push_back(t.range);
    ++f.position_groups.back().count;
  }
  // Distinct keys, each with its uses in entry order.
  std::stable_sort(keys.begin(), keys.end(), [](const Found& a, const Found& b) {
    return a.key.len != b.key.len ? a.key.len < b.key.len : a.key.bytes < b.key.bytes;
  });
  std::vector<Key> distinct;
  f.key_uses.clear();
  for (const Found& k : keys) {
    if (distinct.empty() || distinct.back().len != k.key.len || distinct.back().bytes != k.key.bytes) {
      Key d = k.key;
      d.first_use = static_cast<uint32_t>(f.key_uses.size());
      d.uses = 0;
      distinct.push_back(d);
    }
    f.key_uses.push_back(k.use);
    ++distinct.back().uses;
  }
  f.heads.assign(65536, 0);
  for (const Key& k : distinct) f.heads[k.bytes & 0xFFFFu] |= static_cast<uint8_t>(1u << (k.len - 2));
  for (Entry& e : f.entries) {
    const unsigned char* note = reinterpret_cast<const unsigned char*>(f.pool.c_str() + e.note);
    e.note_keys = false;
    for (uint32_t p = 0; p + 1 < e.note_len && !e.note_keys; ++p)
      e.note_keys = f.heads[note[p] | static_cast<size_t>(note[p + 1]) << 8] != 0;
  }
  f.slot_bits = 4;
  while ((size_t{1} << f.slot_bits) < 2 * distinct.size()) ++f.slot_bits;
  f.key_slots.assign(size_t{1} << f.slot_bits, Key{0, 0, 0, 0});
  const size_t slot_mask = (size_t{1} << f.slot_bits) - 1;
  for (const Key& k : distinct) {
    size_t at = slot_of(k.bytes, k.len, f.slot_bits);
    while (f.key_slots[at].len != 0) at = (at + 1) & slot_mask;
    f.key_slots[at] = k;
  }
  f.range_index.build(f.ranges);
}

constexpr const char* kLongLine = "注釈ファイルに長すぎる行があります (%d バイトまで): %s\n";

void parse_file(Parsed& f, std::string& text) {
  f.pool.clear();
  f.conditions.clear();
  f.entries.clear();
  f.ranges.clear();
  f.key_slots.clear();
  bool data = false;
  bool told = false;
  char piece[kReadPiece + 1];
  for (size_t pos = 0; pos < text.size();) {
    // A piece ends after a line feed or at kReadPiece bytes, never inside
    // a double-byte character.
    size_t n = 0;
    while (pos + n < text.size() && n < kReadPiece) {
      const unsigned char c = static_cast<unsigned char>(text[pos + n]);
      const size_t w = is_sjis_lead(c) && pos + n + 1 < text.size() && text[pos + n + 1] != '\n' ? 2 : 1;
      if (n + w > kReadPiece) break;
      n += w;
      if (c == '\n') break;
    }
    memcpy(piece, text.data() + pos, n);
    piece[n] = '\0';
    pos += n;
    // A longer line is read as its first piece; the rest of it is skipped,
    // so that no piece of it is taken for a line of its own.
    if (piece[n - 1] != '\n' && pos < text.size() && text[pos] != '\n') {
      const size_t lf = text.find('\n', pos);
      pos = lf == std::string::npos ? text.size() : lf + 1;
      if (data && !told) {
        told = true;
        warn(kLongLine, static_cast<int>(kReadPiece), comment_path);
      }
    }
    // A NUL byte ends what is read of the piece.
    if (!data) {
      data = piece[0] == '$';
      continue;
    }
    if (char* hash = sjis_strchr(piece, '#')) {
      while (hash > piece && (hash[-1] == ' ' || hash[-1] == '\t' || hash[-1] == '#')) --hash;
      *hash = '\0';
    }
    parse_entry(f, piece);
  }
  build_index(f);
}

bool holds(const Parsed& f, const Condition& c, const char* line, size_t len, uint64_t proved) {
  const char* text = f.pool.c_str() + c.text;
  switch (c.op) {
    case Op::kAlways: return true;
    case Op::kDateBefore:
    case Op::kDateFrom: {
      const DayNumber day = c.dynamic ? read_date(text) : c.day;
      return (rendered_day < day) == (c.op == Op::kDateBefore);
    }
    case Op::kTextBefore:
    case Op::kTextFrom: {
      // The line's bytes from the position, compared over the text's
      // length; a position outside the line compares as an empty text.
      const bool inside = c.position >= 0 && static_cast<size_t>(c.position) <= len;
      const char* at = inside ? line + c.position : "";
      const size_t left = inside ? len - static_cast<size_t>(c.position) : 0;
      if (c.text_len <= 8) {
        // The first text_len bytes decide; a line that ends first is below.
        const uint64_t mask = c.text_len == 0 ? 0 : ~uint64_t{0} << (8 * (8 - c.text_len));
        const bool below = (big_endian(at, std::min<size_t>(left, 8)) & mask) < c.head;
        return below == (c.op == Op::kTextBefore);
      }
      bool below = false;
      for (uint32_t i = 0; i < c.text_len; ++i) {
        const unsigned char a = static_cast<unsigned char>(at[i]), b = static_cast<unsigned char>(text[i]);
        if (a != b) {
          below = a < b;
          break;
        }
      }
      return below == (c.op == Op::kTextBefore);
    }
    case Op::kMatch: return c.by_key ? (proved & 1) != 0 : match_pattern(line, text) == 1;
    case Op::kNoMatch: return c.by_key ? (proved & 1) == 0 : match_pattern(line, text) == 0;
  }
  return true;
}

// Notes the keys the line (len bytes) holds at a position p from `from` on
// with p + 1 < to; `from` grows from call to call on one line.
// An entry is found once the keys of all its keyed conditions were seen; a
// whole key at a character start proves its condition.
void mark_keys(Parsed& f, const char* line, size_t to, size_t len, size_t from, size_t& walked) {
  if (f.key_uses.empty()) return;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(line);
  const uint8_t* const heads = f.heads.data();
  const Key* const slots = f.key_slots.data();
  const size_t slot_mask = f.key_slots.size() - 1;
  const uint32_t this_line = f.lines;
  // The characters begin where the pattern search steps from the start of
  // the line: next is the first start at or after p. walked is the first
  // start at or after the `from` of an earlier call on the same line, whose
  // bytes up to there have not changed since.
  while (walked < from) walked += is_sjis_lead(s[walked]) && s[walked + 1] != '\0' ? 2 : 1;
  size_t next = walked;
  for (size_t p = from; p + 1 < to; ++p) {
    const bool at_start = p == next;
    if (at_start) next += is_sjis_lead(s[p]) && s[p + 1] != '\0' ? 2 : 1;
    const uint32_t lengths = heads[s[p] | static_cast<size_t>(s[p + 1]) << 8];
    if (lengths == 0) continue;
    // The bytes from p on, zeros past the end: a key longer than what is
    // left cannot compare equal.
    uint64_t bytes = 0;
    memcpy(&bytes, s + p, std::min<size_t>(kMaxKey, len - p));
    for (uint32_t rest = lengths; rest != 0; rest &= rest - 1) {
      const uint32_t size = static_cast<uint32_t>(__builtin_ctz(rest)) + 2;
      if (size > len - p) break;
      const uint64_t want = bytes & low_bytes(size);
      for (size_t at = slot_of(want, size, f.slot_bits);; at = (at + 1) & slot_mask) {
        const Key& key = slots[at];
        if (key.len == 0) break;
        if (key.bytes != want || key.len != size) continue;
        for (uint32_t u = key.first_use; u < key.first_use + key.uses; ++u) {
          const KeyUse& use = f.key_uses[u];
          const uint32_t e = use.entry;
          if (use.alone) {
            if (at_start) mark(f, e);
            continue;
          }
          Parsed::KeyState& state = f.key_state[e];
          if (state.line != this_line) state = {state.keyed, 0, 0, this_line};
          const uint64_t bit = uint64_t{1} << use.condition;
          state.seen |= bit;
          if (use.whole && at_start) {
            state.proved |= bit;
            // A pattern that must not match does: the entry cannot hold.
            if (use.negated) f.work[e / 64] &= ~(uint64_t{1} << (e % 64));
          }
          if (state.keyed != 0 && (state.seen & state.keyed) == state.keyed) mark(f, e);
        }
        break;  // the keys are distinct
      }
    }
  }
}

// Marks the entries whose position comparisons hold for the line; only
// the groups that reach past `unchanged` bytes are tested again.
void mark_positions(Parsed& f, const char* line, size_t len, size_t unchanged) {
  for (const PositionGroup& g : f.position_groups) {
    if (unchanged > 0 && g.position >= 0 && static_cast<size_t>(g.position) + g.len <= unchanged) continue;
    const bool inside = g.position >= 0 && static_cast<size_t>(g.position) <= len;
    const size_t left = inside ? len - static_cast<size_t>(g.position) : 0;
    const uint64_t text = inside ? big_endian(line + g.position, left) & g.mask : 0;
    const PositionTest* t = f.positions.data() + g.first;
    for (uint32_t k = 0; k < g.count; ++k) {
      if (text >= t[k].from && text <= t[k].last) mark(f, t[k].entry);
    }
  }
}

// The entries whose range holds the day.
void mark_ranges(Parsed& f, DayNumber day) {
  for (const uint32_t e : f.range_index.at(day)) mark(f, e);
}

// The next entry from i on that the index found; n when there is none.
size_t next_entry(const Parsed& f, size_t i) {
  const size_t n = f.entries.size();
  if (i >= n) return n;
  const uint64_t bits = f.work[i / 64] >> (i % 64);
  if (bits != 0) return i + static_cast<size_t>(__builtin_ctzll(bits));
  // The words after that one that may hold an entry.
  for (size_t w = i / 64 + 1; w < f.words;) {
    const uint64_t marked = f.work_words[w / 64] & (~uint64_t{0} << (w % 64));
    if (marked == 0) {
      w = (w / 64 + 1) * 64;
      continue;
    }
    w = w / 64 * 64 + static_cast<size_t>(__builtin_ctzll(marked));
    if (f.work[w] != 0) return w * 64 + static_cast<size_t>(__builtin_ctzll(f.work[w]));
    ++w;
  }
  return n;
}

// Appends the notes of the entries that hold; false when one hides the line.
bool apply_entries(Parsed& f, char* line, size_t cap) {
  // A new line: what was seen for the one before no longer counts.
  if (++f.lines == 0) {
    for (Parsed::KeyState& state : f.key_state) state.line = 0;
    f.lines = 1;
  }
  std::copy(f.always.begin(), f.always.end(), f.work.begin());
  std::copy(f.always_words.begin(), f.always_words.end(), f.work_words.begin());
  mark_ranges(f, rendered_day);
  size_t len = strlen(line);
  mark_positions(f, line, len, 0);
  size_t walked = 0;
  mark_keys(f, line, len, len, 0, walked);
  for (size_t i = next_entry(f, 0); i < f.entries.size(); i = next_entry(f, i + 1)) {
    const Entry& e = f.entries[i];
    bool ok = true;
    for (uint32_t k = 0; k < e.count && ok && !e.by_key; ++k) {
      const uint64_t proved = k < kKeyedConditions && f.key_state[i].line == f.lines ? f.key_state[i].proved >> k : 0;
      ok = holds(f, f.conditions[e.first + k], line, len, proved);
    }
    if (!ok) continue;
    if (e.kind == Note::kStop) break;
    if (e.kind == Note::kDiscard) return false;
    // Later entries see the line with this note; what it brings may hold
    // their patterns, also together with the end of the line before it.
    const size_t before = len;
    const char* note = f.pool.c_str() + e.note;
    if (len + e.note_len < cap) {
      memcpy(line + len, note, e.note_len + 1);
      len += e.note_len;
    } else {
      copy_text(line + len, cap - len, note, e.note_len);
      len = strlen(line);
    }
    mark_positions(f, line, len, before);
    // Keys that begin before the note and reach into it, and those inside
    // it if any can begin there (what of the note fits holds no other first
    // two bytes than the whole note).
    const size_t scan_from = before >= kMaxKey - 1 ? before - (kMaxKey - 1) : 0;
    mark_keys(f, line, e.note_keys ? len : std::min(before + 1, len), len, scan_from, walked);
  }
  return true;
}

// Marked lines that look at the file with a stat before it is watched:
// setting the watch up costs about a dozen system calls, which a short run
// need not pay.
constexpr uint32_t kLooksBeforeWatch = 32;

// Brings the parsed entries up to date with the file; false when there is
// no file to read. While the file is watched, nothing reported means the
// file is as it was last looked at; otherwise one stat tells.
bool refresh(Parsed& f) {
  const bool same_settings = f.generation == resource_generation && f.yv == settings.yv && f.lv == settings.lv &&
                             f.dv == settings.dv && f.vv == settings.vv && f.hour == time_of_day.hour;
  bool reread = false;
  if (file_watch_active()) {
    reread = file_watch_changed();
    if (!reread && f.looked) {
      if (!f.valid) return false;
      if (same_settings) return true;
    }
  } else if (f.looks < kLooksBeforeWatch && ++f.looks == kLooksBeforeWatch) {
    // From here on the file is watched; it is read once more, now that
    // the watch is in place.
    reread = file_watch(comment_path);
  }
  f.looked = true;
  FileStamp stamp;
  if (!file_stamp(comment_path, stamp)) {
    f.valid = false;
    return false;
  }
  // A reported change is read even when the stamp looks the same: a file
  // rewritten at its old size within one tick of the clock keeps its stamp.
  if (!reread && f.valid && stamp == f.stamp && same_settings) return true;
  // A watch that could not be set up, or that ended, is tried again when
  // the file has changed, before it is read.
  if (!file_watch_active() && f.looks >= kLooksBeforeWatch) file_watch(comment_path);
  // A file that could not be read (one too long, say) is tried again only
  // once it has changed: its message comes once.
  if (!reread && f.refused && stamp == f.stamp) return false;
  std::string text;
  f.valid = false;
  f.refused = false;
  if (!read_text_file(comment_path, text)) {
    f.refused = true;
    f.stamp = stamp;
    return false;
  }
  parse_file(f, text);
  f.valid = true;
  f.stamp = stamp;
  f.generation = resource_generation;
  f.yv = settings.yv;
  f.lv = settings.lv;
  f.dv = settings.dv;
  f.vv = settings.vv;
  f.hour = time_of_day.hour;
  return true;
}

}  // namespace

bool annotate_line(char* line, size_t cap) {
  const char* marker = sjis_strchr(line, '^');
  if (marker == nullptr) return true;
  const size_t at = static_cast<size_t>(marker - line);
  if (!looked_up || looked_up_generation != comment_generation) {
    looked_up = true;
    looked_up_generation = comment_generation;
    const char* path = find_on_path(settings.comment);
    have_path = path != nullptr;
    if (have_path) {
      // The text after a blank in the name is not part of it.
      copy_text(comment_path, sizeof comment_path, path);
      if (char* blank = sjis_strchr(comment_path, ' ')) *blank = '\0';
    }
    parsed.valid = false;
    parsed.refused = false;
    parsed.looked = false;
    parsed.looks = 0;
    file_watch_stop();
  }
  // A line printed while the entries are being read (a date operand may
  // print) gets no notes.
  if (have_path && !busy) {
    busy = true;
    const bool stays = !refresh(parsed) || apply_entries(parsed, line, cap);
    busy = false;
    if (!stays) return false;
  }
  memmove(line + at, line + at + 1, strlen(line + at + 1) + 1);
  return true;
}
