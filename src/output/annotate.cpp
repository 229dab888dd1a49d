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
// numbers.
//
// A line's notes are those of the walk over every entry in file order,
// each tested condition by condition from the left. That walk is here;
// the index (annotate_index.cpp) gives the same notes by testing only the
// entries that can hold for the line, and is what marked lines use unless
// it is turned off.
#include <cstring>
#include <string>

#include "input/input.h"
#include "output/annotate_entries.h"
#include "output/output.h"
#include "output/output_stages.h"
#include "output/records.h"
#include "platform/fatal.h"
#include "platform/file_watch.h"
#include "text/sjis.h"
#include "platform/text_file.h"
#include "settings/program_file.h"
#include "settings/resource.h"

int16_t (*comment_word_applier)(const char* word) = nullptr;

namespace annotate {
namespace {

// A physical line is read in pieces of at most this many bytes.
constexpr size_t kReadPiece = 298;

// The entries of the file as last read, and what they were read with.
struct Parsed : Entries {
  bool valid = false;
  bool looked = false;   // the file was looked at since it was found
  bool refused = false;  // the file as stamped could not be read
  uint32_t looks = 0;    // marked lines that looked at it with a stat, up to kLooksBeforeWatch
  FileStamp stamp;
  uint32_t generation = 0;  // resource_generation when parsed
  int32_t yv = 0, lv = 0, dv = 0, vv = 0;  // the variables date operands were read with
  uint8_t hour = 0;
  bool indexed = false;    // the index was tried for these entries
  bool index_fits = false;  // and built: it stays within its budget
  // The stamp of the file last told to have an over-long line: a file read
  // again as it was is not told again.
  bool told_long = false;
  FileStamp long_stamp;
  // The text of a small file as it was read, before it was cut in place.
  bool kept_raw = false;
  std::string raw;
};

// The comment file's place: not looked up yet, none, or a path.
bool looked_up = false;
uint32_t looked_up_generation = 0;
bool have_path = false;
char comment_path[kPathBuffer];
Parsed parsed;
bool busy = false;
bool index_on = true;  // marked lines find their entries through the index

bool is_white(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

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

// Parses the entries of a text, or only counts them (the first of two
// passes, so that the entries and conditions are stored without spare room
// and the text can be cut in place by the second). Counting reads no date
// operand and writes nothing.
struct Parser {
  Parsed& f;
  bool counting;
  size_t entries = 0;
  size_t conditions = 0;
  uint32_t offset(const char* at) const { return static_cast<uint32_t>(at - f.pool.data()); }
};

// One condition, text[0, len) with a NUL written after it; the conditions
// that always hold are not kept.
void parse_condition(Parser& p, Entry& e, char* text, size_t len) {
  size_t i = 0;
  while (i < len && is_white(static_cast<unsigned char>(text[i]))) ++i;
  if (i >= len) return;
  const char op = text[i++];
  if (op != '<' && op != '>' && op != '=' && op != '~') return;
  ++e.count;
  if (p.counting) {
    ++p.conditions;
    return;
  }
  Condition c{};
  char* operand = text + i;
  const size_t n = len - i;
  c.text = p.offset(operand);
  c.text_len = static_cast<uint16_t>(n);
  c.op = Op::kAlways;
  c.dynamic = false;
  if (op == '<' || op == '>') {
    if (n > 0 && operand[0] == ' ') {
      c.op = op == '<' ? Op::kDateBefore : Op::kDateFrom;
      c.dynamic = !is_static_date(operand);
      c.day = c.dynamic ? 0 : read_date(operand);
    } else {
      c.op = op == '<' ? Op::kTextBefore : Op::kTextFrom;
      c.position = parse_long(operand);
      // The compared text begins after the first blank after the number.
      const char* blank = sjis_strchr(operand, ' ');
      const uint32_t skip = blank != nullptr ? static_cast<uint32_t>(blank + 1 - operand) : c.text_len;
      c.text += skip;
      c.text_len = static_cast<uint16_t>(c.text_len - skip);
    }
  } else {
    c.op = op == '=' ? Op::kMatch : Op::kNoMatch;
  }
  p.f.conditions.push_back(c);
}

// One entry line (cut at its comment, NUL-terminated); lines without ':'
// are no entries.
void parse_entry(Parser& p, char* line) {
  char* colon = sjis_strchr(line, ':');
  if (colon == nullptr) return;
  *colon = '\0';
  Entry e{static_cast<uint32_t>(p.f.conditions.size()), 0, 0, 0, Note::kAppend};
  for (char* c = line;;) {
    char* amp = sjis_strchr(c, '&');
    const size_t len = amp != nullptr ? static_cast<size_t>(amp - c) : strlen(c);
    if (amp != nullptr) *amp = '\0';
    parse_condition(p, e, c, len);
    if (amp == nullptr) break;
    c = amp + 1;
  }
  ++p.entries;
  if (p.counting) return;
  char* note = colon + 1;
  size_t n = strlen(note);
  if (n > 0 && note[n - 1] == '\n') note[--n] = '\0';
  if (n == 0) {
    e.kind = Note::kStop;
  } else if (strcmp(note, "@") == 0) {
    e.kind = Note::kDiscard;
  } else if (memchr(note, '\\', n) != nullptr) {  // no such byte, no such character
    for (char* b = sjis_strchr(note, '\\'); b != nullptr; b = sjis_strchr(b + 1, '\\')) *b = '\n';
  }
  e.note = p.offset(note);
  e.note_len = static_cast<uint16_t>(n);
  p.f.entries.push_back(e);
}

constexpr const char* kLongLine = "注釈ファイルに長すぎる行があります (%d バイトまで): %s\n";

// One pass over the pieces of the text (f.pool); true when a line is
// longer than a piece after the data begin.
bool parse_pass(Parser& p) {
  std::string& text = p.f.pool;
  bool data = false;
  bool long_line = false;
  char copy[kReadPiece + 1];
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
    const size_t at = pos;
    pos += n;
    const bool whole = text[at + n - 1] == '\n';
    // A longer line is read as its first piece; the rest of it is skipped,
    // so that no piece of it is taken for a line of its own. A line feed
    // right after a full piece ends the line: alone, it would be an empty
    // line, which is no entry and does not begin the data.
    const size_t after = pos;
    if (!whole && pos < text.size()) {
      if (text[pos] == '\n') {
        ++pos;
      } else {
        const size_t lf = text.find('\n', pos);
        pos = lf == std::string::npos ? text.size() : lf + 1;
        if (data) long_line = true;
      }
    }
    if (!data) {
      data = text[at] == '$';
      continue;
    }
    // The piece as a text of its own: in place, its line feed or the byte
    // after it (the rest of a long line, or the end of the text) becomes
    // its end; counting, a copy. A NUL byte ends what is read of the piece.
    char* piece;
    if (p.counting) {
      memcpy(copy, text.data() + at, n);
      copy[n] = '\0';
      piece = copy;
    } else {
      piece = text.data() + at;
      if (whole) {
        piece[n - 1] = '\0';
      } else {
        text.data()[after] = '\0';
      }
    }
    char* hash = memchr(piece, '#', n) != nullptr ? sjis_strchr(piece, '#') : nullptr;
    if (hash != nullptr) {
      while (hash > piece && (hash[-1] == ' ' || hash[-1] == '\t' || hash[-1] == '#')) --hash;
      *hash = '\0';
    }
    parse_entry(p, piece);
  }
  return long_line;
}

// Parses the file's text, which becomes the pool; true when a line is
// longer than a piece.
bool parse_file(Parsed& f, std::string& text) {
  const MemoryTask task("注釈ファイルの解析中", comment_path);
  f.pool.clear();
  f.pool.shrink_to_fit();
  f.conditions = {};
  f.entries = {};
  f.indexed = false;
  f.pool.swap(text);
  Parser count{f, true};
  parse_pass(count);
  f.conditions.reserve(count.conditions);
  f.entries.reserve(count.entries);
  Parser store{f, false};
  return parse_pass(store);
}

}  // namespace

bool holds(const Entries& f, const Condition& c, const char* line, size_t len) {
  const char* text = f.text(c.text);
  switch (c.op) {
    case Op::kAlways: return true;
    case Op::kDateBefore:
    case Op::kDateFrom: {
      const DayNumber day = c.dynamic ? read_date(text) : c.day;
      return (rendered_day < day) == (c.op == Op::kDateBefore);
    }
    case Op::kTextBefore:
    case Op::kTextFrom: {
      // The line's bytes from the position, compared as unsigned bytes
      // over the text's length; a position outside the line compares as an
      // empty text. The line's NUL sorts below any byte of the text, so
      // the comparison never reads past the line's end.
      const bool inside = c.position >= 0 && static_cast<size_t>(c.position) <= len;
      const unsigned char* at = reinterpret_cast<const unsigned char*>(inside ? line + c.position : "");
      const unsigned char* want = reinterpret_cast<const unsigned char*>(text);
      bool below = false;
      for (uint32_t i = 0; i < c.text_len; ++i) {
        if (at[i] != want[i]) {
          below = at[i] < want[i];
          break;
        }
      }
      return below == (c.op == Op::kTextBefore);
    }
    case Op::kMatch: return match_pattern(line, text) == 1;
    case Op::kNoMatch: return match_pattern(line, text) == 0;
  }
  return true;
}

size_t append_note(const Entries& f, const Entry& e, char* line, size_t len, size_t cap) {
  const char* note = f.text(e.note);
  if (note_listener != nullptr) note_listener(note, e.note_len);
  // A short note, as most are, goes as 16 bytes at once, its NUL among
  // them: the bytes after it in the line are not read.
  if (e.note_len < 16 && len + 16 <= cap && e.note + size_t{16} <= f.pool.size()) {
    memcpy(line + len, note, 16);
    return len + e.note_len;
  }
  if (len + e.note_len < cap) {
    memcpy(line + len, note, e.note_len + 1);
    return len + e.note_len;
  }
  copy_text(line + len, cap - len, note, e.note_len);
  return strlen(line);
}

namespace {

// The notes of every entry whose conditions hold, in file order: each
// entry is tested on the line as the entries before it left it, its
// conditions from the left until one fails. False when an entry hides the
// line; an entry with an empty note ends the walk.
bool walk_entries(const Entries& f, char* line, size_t& len, size_t cap) {
  for (const Entry& e : f.entries) {
    bool ok = true;
    for (uint32_t k = 0; k < e.count && ok; ++k) ok = holds(f, f.conditions[e.first + k], line, len);
    if (!ok) continue;
    if (e.kind == Note::kStop) break;
    if (e.kind == Note::kDiscard) return false;
    len = append_note(f, e, line, len, cap);
  }
  return true;
}

// The index of a file may take twice the file's size and this much more;
// one that would need more is not built, and its lines are given the notes
// by the walk over every entry.
constexpr size_t kIndexAllowance = size_t{64} << 20;

// The line has len bytes, and then those of the notes added.
bool apply_entries(Parsed& f, char* line, size_t& len, size_t cap) {
  if (!index_on) return walk_entries(f, line, len, cap);
  if (!f.indexed) {
    f.indexed = true;
    const MemoryTask task("注釈ファイルの索引の作成中", comment_path);
    f.index_fits = build_index(f, 2 * f.pool.size() + kIndexAllowance);
  }
  return f.index_fits ? apply_indexed(f, line, len, cap) : walk_entries(f, line, len, cap);
}

// Marked lines that look at the file with a stat before it is watched:
// setting the watch up costs about a dozen system calls, which a short run
// need not pay.
constexpr uint32_t kLooksBeforeWatch = 32;

// Whether the entries were read with the settings of now.
bool read_as_now(const Parsed& f) {
  return f.generation == resource_generation && f.yv == settings.yv && f.lv == settings.lv && f.dv == settings.dv &&
         f.vv == settings.vv && f.hour == time_of_day.hour;
}

// The usual line of a run: the entries as they were for the line before,
// with the file watched and nothing reported since. refresh() would say
// the same, at more cost.
inline bool still_current(const Parsed& f) {
  return f.valid && f.looked && file_watch_quiet() && read_as_now(f);
}

// A file up to this size is also kept as it was read, to be compared with
// what a later read gives.
constexpr size_t kKeptRaw = size_t{1} << 20;

// Drops the entries, their text and index.
void forget(Parsed& f) {
  f.pool = std::string();
  f.conditions = {};
  f.entries = {};
  f.indexed = false;
  f.kept_raw = false;
  f.raw = std::string();
  drop_index();
}

// Brings the parsed entries up to date with the file; false when there is
// no file to read. While the file is watched, nothing reported means the
// file is as it was last looked at; otherwise one stat tells.
bool refresh(Parsed& f) {
  const bool same_settings = read_as_now(f);
  bool reported = false;  // the watch reported a change
  bool set_up = false;    // the watch was set up just now
  if (file_watch_active()) {
    reported = file_watch_changed();
    if (!reported && f.looked) {
      if (!f.valid) return false;
      if (same_settings) return true;
    }
  } else if (f.looks < kLooksBeforeWatch && ++f.looks == kLooksBeforeWatch) {
    // From here on the file is watched; it is read once more, now that
    // the watch is in place.
    set_up = file_watch(comment_path);
  }
  f.looked = true;
  FileStamp stamp;
  if (!file_stamp(comment_path, stamp)) {
    f.valid = false;
    return false;
  }
  // A reported change is read even when the stamp looks the same: a file
  // rewritten at its old size within one tick of the clock keeps its stamp.
  if (!reported && !set_up && f.valid && stamp == f.stamp && same_settings) return true;
  // A watch that could not be set up, or that ended, is tried again when
  // the file has changed, before it is read.
  if (!file_watch_active() && f.looks >= kLooksBeforeWatch) file_watch(comment_path);
  // A file that could not be read (one too long, say) is tried again only
  // once it has changed: its message comes once.
  if (!reported && f.refused && stamp == f.stamp) return false;
  // The entries of a large file go before it is read again: it is not held
  // twice. A small one is read first and kept when it reads as it was (the
  // read after the watch was set up, a file touched but not changed).
  const bool compare = f.valid && same_settings && f.kept_raw;
  std::string text;
  if (!compare) forget(f);
  f.valid = false;
  f.refused = false;
  if (!read_text_file(comment_path, text, nullptr, run_file_encoding())) {
    forget(f);
    f.refused = true;
    f.stamp = stamp;
    return false;
  }
  if (compare && text == f.raw) {
    f.valid = true;
    f.stamp = stamp;
    return true;
  }
  forget(f);
  f.kept_raw = text.size() <= kKeptRaw;
  if (f.kept_raw) f.raw = text;
  if (parse_file(f, text) && !(f.told_long && f.long_stamp == stamp)) {
    f.told_long = true;
    f.long_stamp = stamp;
    warn(kLongLine, static_cast<int>(kReadPiece), comment_path);
  }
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
}  // namespace annotate

void use_annotation_index(bool on) { annotate::index_on = on; }

bool annotate_line(char* line, size_t cap) {
  using namespace annotate;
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
    parsed.told_long = false;
    parsed.looked = false;
    parsed.looks = 0;
    file_watch_stop();
  }
  // A line printed while the entries are being read (a date operand may
  // print) gets no notes.
  if (have_path && !busy) {
    busy = true;
    if (still_current(parsed) || refresh(parsed)) {
      size_t len = strlen(line);
      const bool stays = apply_entries(parsed, line, len, cap);
      busy = false;
      if (!stays) return false;
      memmove(line + at, line + at + 1, len - at);  // the NUL included
      return true;
    }
    busy = false;
  }
  memmove(line + at, line + at + 1, strlen(line + at + 1) + 1);
  return true;
}
