// The compiled day.
//
// A day's text is compiled into items: frame lines (a character repeated,
// as '=' and '-' lines), solar calendar columns (F to J), era columns (W,
// N), the day-number column (D) and letters left to render_letter. Frame
// lines are kept as bytes already converted for the output. A compiled
// column's line is kept split at its number fields (the year and the day
// of the month of a date line, the day number): the converted texts
// between the fields, and the fields written as the formatter writes them.
// A solar column keeps the split line of each month it has met, an era
// column those of its last date lines, each with the texts it was made
// from; while year and month stay, a further day writes only the digits
// of the day over the old ones and sends the line. The day-number line is
// the day number between a fixed text and one of 420 texts, one for each
// day of the cycle of weekday, stem and branch.
//
// Every part is made by the same code as the general path prints with (the
// column's own date line, the formatter, the output converter), and each
// time a line is split the whole line is formatted and converted as well
// and compared with the parts: a line that would not come out the same (a
// field the split does not find, text that the pipeline would treat
// specially, a conversion that depends on its neighbours) is printed by
// the general path instead.
#include "driver/compiled_day.h"

#include <cstring>
#include <numeric>

#include "calendar/wrap.h"
#include "driver/driver.h"
#include "input/input.h"
#include "output/output.h"
#include "text/format.h"
#include "platform/platform.h"
#include "text/sjis.h"

bool compiled_days_allowed = true;
uint32_t compiled_lines_printed = 0;

namespace {

// A line is compiled only while it is well below the pipeline's line
// buffer, so that it is never cut; converted, a byte becomes at most three.
constexpr size_t kCompiledLine = 200;
constexpr size_t kEncodedLine = 3 * kCompiledLine + 8;
constexpr int32_t kMaxFieldWidth = 64;

// One day's text: a header, the whole layout and a footer.
constexpr size_t kDayText = 16 + 78 + 16 + 1;

// Two decimal digits for every value below 100.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// A blank-padded decimal field as the formatter writes %Nd and %-Nd;
// returns its length (at most kMaxFieldWidth + 20).
size_t field_text(char* out, int64_t value, int32_t width, bool left) {
  char digits[24];
  char* const end = digits + sizeof digits;
  char* p = end;
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  while (magnitude >= 100) {
    const size_t pair = static_cast<size_t>(magnitude % 100) * 2;
    magnitude /= 100;
    *--p = kDigitPairs[pair + 1];
    *--p = kDigitPairs[pair];
  }
  if (magnitude >= 10) {
    *--p = kDigitPairs[magnitude * 2 + 1];
    *--p = kDigitPairs[magnitude * 2];
  } else {
    *--p = static_cast<char>('0' + magnitude);
  }
  if (value < 0) *--p = '-';
  const size_t n = static_cast<size_t>(end - p);
  const size_t pad = static_cast<size_t>(width) > n ? static_cast<size_t>(width) - n : 0;
  char* o = out;
  if (!left) {
    for (size_t i = 0; i < pad; ++i) *o++ = ' ';
  }
  for (size_t i = 0; i < n; ++i) *o++ = p[i];
  if (left) {
    for (size_t i = 0; i < pad; ++i) *o++ = ' ';
  }
  return static_cast<size_t>(o - out);
}

// Whether the pipeline sends this text (one line and its newline) to
// standard output as it stands: no prefix, annotation marker, command or
// month-form line, no NUL, and short enough never to be cut.
bool plain_line(const char* text, size_t n) {
  if (n == 0 || n >= kCompiledLine || text[n - 1] != '\n') return false;
  if (text[0] == '!' || text[0] == '*') return false;
  return memchr(text, '\n', n - 1) == nullptr && memchr(text, '\0', n) == nullptr &&
         memchr(text, '^', n) == nullptr;
}

// A line split at one or two number fields: the converted texts around
// them, one after the other in text.
constexpr size_t kMaxFields = 2;
struct SplitLine {
  size_t fields;
  int32_t width[kMaxFields];
  bool left[kMaxFields];
  char text[kEncodedLine];
  size_t at[kMaxFields + 1];
  size_t len[kMaxFields + 1];
  size_t plain_len;  // the line's bytes before conversion, without the fields
};

// Formats the whole line (format with its arguments, then tail) and its
// parts around the arguments field_arg[0 .. fields) (in rising order, each
// printed by a plain decimal field), converts them and checks that the
// parts with the fields give the whole line. False when the line is not
// to be compiled.
bool split_line(SplitLine& out, const char* format, const FmtArg* args, size_t count, const size_t* field_arg,
                size_t fields, const char* tail, size_t tail_len) {
  DecimalField f[kMaxFields];
  if (fields == 0 || fields > kMaxFields) return false;
  for (size_t k = 0; k < fields; ++k) {
    if (field_arg[k] >= count || (k > 0 && field_arg[k] <= field_arg[k - 1])) return false;
    if (!find_decimal_field(format, field_arg[k], f[k]) || f[k].width > kMaxFieldWidth) return false;
    if (args[field_arg[k]].kind != FmtArg::kInt) return false;
  }

  char whole[kLineBuffer];
  size_t n = format_args(whole, sizeof whole, format, args, count);
  if (n + tail_len >= kCompiledLine) return false;
  memcpy(whole + n, tail, tail_len);
  n += tail_len;
  if (!plain_line(whole, n)) return false;

  // Each part: the format text between two fields, as a format of its
  // own, with the arguments between them; the last one gets the tail.
  size_t plain_n = 0;   // bytes of the whole line matched so far
  size_t parts_n = 0;   // of them in the parts
  size_t text_n = 0;
  size_t format_at = 0;
  size_t arg_at = 0;
  for (size_t k = 0; k <= fields; ++k) {
    const size_t format_end = k < fields ? f[k].offset : strlen(format);
    const size_t arg_end = k < fields ? field_arg[k] : count;
    char part_format[kLineBuffer];
    if (format_end - format_at >= sizeof part_format) return false;
    memcpy(part_format, format + format_at, format_end - format_at);
    part_format[format_end - format_at] = '\0';
    char part[kLineBuffer];
    size_t pn = format_args_once(part, sizeof part, part_format, args + arg_at, arg_end - arg_at);
    if (k == fields) {
      if (pn + tail_len >= sizeof part) return false;
      memcpy(part + pn, tail, tail_len);
      pn += tail_len;
    }
    if (plain_n + pn > n || memcmp(whole + plain_n, part, pn) != 0) return false;
    plain_n += pn;
    parts_n += pn;
    const size_t e = out_encode(part, pn, out.text + text_n, sizeof out.text - text_n);
    if (e == kNotEncoded) return false;
    out.at[k] = text_n;
    out.len[k] = e;
    text_n += e;
    if (k == fields) break;
    char field[kMaxFieldWidth + 24];
    const size_t fn = field_text(field, args[field_arg[k]].i, f[k].width, f[k].left);
    if (plain_n + fn > n || memcmp(whole + plain_n, field, fn) != 0) return false;
    plain_n += fn;
    format_at = f[k].offset + f[k].length;
    arg_at = field_arg[k] + 1;
    out.width[k] = f[k].width;
    out.left[k] = f[k].left;
  }
  if (plain_n != n) return false;

  // Converted apart, the parts must give the line converted whole.
  char converted[kEncodedLine];
  const size_t cn = out_encode(whole, n, converted, sizeof converted);
  if (cn == kNotEncoded) return false;
  size_t at = 0;
  for (size_t k = 0; k <= fields; ++k) {
    if (at + out.len[k] > cn || memcmp(converted + at, out.text + out.at[k], out.len[k]) != 0) return false;
    at += out.len[k];
    if (k == fields) break;
    char field[kMaxFieldWidth + 24];
    const size_t fn = field_text(field, args[field_arg[k]].i, f[k].width, f[k].left);
    if (at + fn > cn || memcmp(converted + at, field, fn) != 0) return false;
    at += fn;
  }
  if (at != cn) return false;
  out.fields = fields;
  out.plain_len = parts_n;
  return true;
}

// A line put together from a split line and its field values, sent whole;
// a new value of the last field is written over the old digits.
struct Line {
  char bytes[kEncodedLine + kMaxFields * (kMaxFieldWidth + 24)];
  size_t len;
  size_t last_at;      // where the last field begins
  size_t last_len;
  size_t others_len;   // the fields before it
  const SplitLine* split;
};

// Puts the line together; false when it would be too long to compile.
bool assemble(Line& l, const SplitLine& s, const int64_t* values) {
  char* o = l.bytes;
  l.others_len = 0;
  for (size_t k = 0; k <= s.fields; ++k) {
    memcpy(o, s.text + s.at[k], s.len[k]);
    o += s.len[k];
    if (k == s.fields) break;
    const size_t fn = field_text(o, values[k], s.width[k], s.left[k]);
    if (k + 1 == s.fields) {
      l.last_at = static_cast<size_t>(o - l.bytes);
      l.last_len = fn;
    } else {
      l.others_len += fn;
    }
    o += fn;
  }
  l.len = static_cast<size_t>(o - l.bytes);
  l.split = &s;
  return s.plain_len + l.others_len + l.last_len < kCompiledLine;
}

// Writes a new value into the last field and sends the line; false
// (nothing sent) when the line would be too long to compile.
bool send_with_last(Line& l, int64_t value) {
  const SplitLine& s = *l.split;
  const size_t k = s.fields - 1;
  char field[kMaxFieldWidth + 24];
  const size_t fn = field_text(field, value, s.width[k], s.left[k]);
  if (fn != l.last_len) {
    if (s.plain_len + l.others_len + fn >= kCompiledLine) return false;
    memcpy(l.bytes + l.last_at + fn, s.text + s.at[s.fields], s.len[s.fields]);
    l.len = l.last_at + fn + s.len[s.fields];
    l.last_len = fn;
  }
  memcpy(l.bytes + l.last_at, field, fn);
  out_write_encoded(l.bytes, l.len);
  ++compiled_lines_printed;
  return true;
}

// A solar calendar column: the split lines of the months met so far, each
// kept with the texts it was made from (the arguments of the date line
// other than year and day), and the line of the month last shown.
constexpr size_t kKeyText = 8 * kField;
struct MonthLine {
  uint8_t state;  // 0: none, 1: split, 2: printed by the general path
  size_t key_len;
  char key[kKeyText];
  SplitLine split;
};
constexpr int kMonthLines = 16;
struct SolarItem {
  int index;
  int letter;
  SolarMemo memo;
  bool shown;  // line holds the month (year, month)
  int32_t year;
  int16_t month;
  Line line;
  MonthLine months[kMonthLines];
};

// An era column: the split lines of the last date lines met, each kept
// with the format and the texts it was made from (the era name, month
// symbol and fields), taken in turn when a new one is needed.
constexpr size_t kEraSplits = 8;
struct EraItem {
  struct Kept {
    const char* format;  // nullptr: unused
    bool split_ok;
    size_t key_len;
    char key[kKeyText];
    SplitLine split;
  } kept[kEraSplits];
  size_t next;  // the entry to take next
  // The line last sent for each place of the day's lines, with its year.
  Line line[kEraLines];
  int64_t line_year[kEraLines];
};

// The day-number column: the fixed text before the day number, and the
// text after it for each day of the 420-day cycle, made when first needed.
// The weekdays, stems and branches repeat together.
constexpr int32_t kDayCycle =
    std::lcm(std::lcm(cycles::kWeekday.modulus, cycles::kDayStem.modulus), cycles::kDayBranch.modulus);
static_assert(kDayCycle == 420);
constexpr size_t kDayAfter = 120;
struct DayAfter {
  uint8_t state;  // 0: not made yet, 1: made, 2: printed by the general path
  uint8_t len;
  uint16_t plain_len;  // the line's bytes before conversion, without the number
  char bytes[kDayAfter];
};
struct DayNumberItem {
  int letter;
  bool with_time;
  bool built;  // head made
  char head[kEncodedLine];  // the text before the day number and its length
  size_t head_len;
  int32_t width;
  bool left;
  size_t plain_len;
  DayAfter after[kDayCycle];
};

enum class Op : uint8_t { kFrame, kSolar, kDayNumber, kEra, kLetter };
struct Item {
  Op op;
  char c;         // kFrame: the character and its count
  int16_t count;
  uint16_t at;    // kFrame: where its converted line lies in the pool; kLetter: where the letter lies in text
  uint16_t len;
  uint8_t slot;   // kSolar, kEra: the solar or era item
};

constexpr size_t kMaxItems = kDayText;
constexpr size_t kMaxSolar = 5;
constexpr size_t kMaxEra = 2;
constexpr size_t kPool = 4096;

// The compiled form of one day's text.
struct Program {
  enum State : uint8_t { kNotYet, kCompiled, kRefused } state;
  char text[kDayText];
  Item items[kMaxItems];
  size_t count;
  char pool[kPool];
  size_t pool_len;
  SolarItem solar[kMaxSolar];
  size_t solar_count;
  EraItem era[kMaxEra];
  size_t era_count;
  bool day_number_used;
  DayNumberItem day_number;
};

// The four texts a day can have: with or without the header and footer.
Program programs[4];

struct RunState {
  bool active;
  uint32_t version;
  TimeOfDay time;
};
RunState run = {};

// The characters that the walk prints as a frame line (the character
// repeated, then a newline) and that the pipeline passes unchanged.
bool frame_character(char c) { return c == '=' || c == '-' || c == '_' || c == '~' || c == '#'; }

bool add_frame(Program& p, char c, const char*& cursor) {
  // The count as the walk reads it.
  int16_t n;
  if (is_digit(static_cast<unsigned char>(*cursor))) {
    n = static_cast<int16_t>(parse_long(cursor));
  } else {
    n = static_cast<int16_t>(settings.rv);
  }
  while (is_digit(static_cast<unsigned char>(*cursor))) ++cursor;
  if (n >= static_cast<int16_t>(kCompiledLine) - 1 || p.count == kMaxItems) return false;
  char text[kCompiledLine];
  const size_t k = n > 0 ? static_cast<size_t>(n) : 0;
  memset(text, c, k);
  text[k] = '\n';
  if (!plain_line(text, k + 1)) return false;
  const size_t e = out_encode(text, k + 1, p.pool + p.pool_len, kPool - p.pool_len);
  if (e == kNotEncoded) return false;
  p.items[p.count++] = Item{Op::kFrame, c, n, static_cast<uint16_t>(p.pool_len), static_cast<uint16_t>(e), 0};
  p.pool_len += e;
  return true;
}

bool add_letter(Program& p, const char* at) {
  if (p.count == kMaxItems) return false;
  const int letter = static_cast<unsigned char>(*at);
  const int upper = ascii_upper(letter);
  Item item{Op::kLetter, 0, 0, static_cast<uint16_t>(at - p.text), 0, 0};
  if (upper >= 'F' && upper <= 'J' && p.solar_count < kMaxSolar) {
    SolarItem& s = p.solar[p.solar_count];
    s.index = upper - 'F';
    s.letter = letter;
    s.memo = SolarMemo{};
    s.shown = false;
    for (MonthLine& m : s.months) m.state = 0;
    item.op = Op::kSolar;
    item.slot = static_cast<uint8_t>(p.solar_count++);
  } else if ((upper == 'W' || upper == 'N') && p.era_count < kMaxEra) {
    EraItem& e = p.era[p.era_count];
    for (EraItem::Kept& k : e.kept) k.format = nullptr;
    for (Line& l : e.line) l.split = nullptr;
    e.next = 0;
    item.op = Op::kEra;
    item.slot = static_cast<uint8_t>(p.era_count++);
  } else if (upper == 'D' && !p.day_number_used) {
    p.day_number_used = true;
    DayNumberItem& d = p.day_number;
    d.letter = letter;
    d.with_time = letter == 'D' || time_of_day.hour != 0 || time_of_day.minute != 0 || time_of_day.second != 0;
    d.built = false;
    for (DayAfter& a : d.after) a.state = 0;
    item.op = Op::kDayNumber;
  }
  p.items[p.count++] = item;
  return true;
}

// Compiles the text as the walk reads it; false for anything the walk does
// that is not compiled (mode switches, directives, escapes, characters that
// are neither a letter nor a frame character).
bool compile(Program& p) {
  p.count = 0;
  p.pool_len = 0;
  p.solar_count = 0;
  p.era_count = 0;
  p.day_number_used = false;
  for (const char* c = p.text; *c;) {
    const char ch = *c;
    if (ch == ':') {
      ++c;
      if (!add_frame(p, '=', c)) return false;
      continue;
    }
    if (is_letter(static_cast<unsigned char>(ch)) || ch == '@') {
      if (!add_letter(p, c)) return false;
      ++c;
      while (is_digit(static_cast<unsigned char>(*c))) ++c;
      continue;
    }
    if (!frame_character(ch)) return false;
    ++c;
    if (!add_frame(p, ch, c)) return false;
  }
  return true;
}

// Whether the run is still one that the compiled day may print.
bool still_plain() {
  return compiled_days_allowed && format_version == run.version && settings.line[0] == '\0' &&
         settings.comment[0] == '\0' && page_unit == 0 && filter_pattern[0] == '\0' && filter_sense == 1 &&
         stop_after_match == 0 && per_line == 1 && title_columns == 1 && column_tracking == 1 &&
         time_of_day.hour == run.time.hour && time_of_day.minute == run.time.minute &&
         time_of_day.second == run.time.second;
}

// The texts a solar date line is made from besides its year and day: a
// month line made from the same texts is the same line. False when they
// are too long to keep.
bool date_line_key(const FmtArg (&args)[kDateLineArgs], char* key, size_t& key_len) {
  key_len = 0;
  for (size_t i = 0; i < kDateLineArgs; ++i) {
    if (args[i].kind != FmtArg::kStr) continue;
    const size_t n = strlen(args[i].s) + 1;
    if (key_len + n > kKeyText) return false;
    memcpy(key + key_len, args[i].s, n);
    key_len += n;
  }
  return true;
}

// Puts together the line of the solar column's month (from the month's
// split line when it was made from the same texts); false when the
// general path prints the month.
bool show_month(SolarItem& s, DayNumber day, const SolarDate& date, int32_t year) {
  s.shown = false;
  s.year = year;
  s.month = date.month;
  const uint32_t flags = settings.calendars[s.index].annotation_flags();
  if ((flags & kDailyAnnotations) != 0 || ((flags >> 20) & 0xF) == 9) return false;
  if (date.month < 0 || date.month >= kMonthLines) return false;
  DateLine line;
  solar_date_line(line, s.index, day, date, year);
  if (line.format == nullptr) return false;
  FmtArg args[kDateLineArgs];
  date_line_args(line, args);
  char key[kKeyText];
  size_t key_len;
  if (!date_line_key(args, key, key_len)) return false;
  MonthLine& m = s.months[date.month];
  if (m.state == 0 || m.key_len != key_len || memcmp(m.key, key, key_len) != 0) {
    memcpy(m.key, key, key_len);
    m.key_len = key_len;
    // The year and the day of the month are the fields.
    static constexpr size_t kFields[] = {2, kDateLineDay};
    m.state = split_line(m.split, line.format, args, kDateLineArgs, kFields, 2, "", 0) ? 1 : 2;
  }
  if (m.state != 1) return false;
  const int64_t values[] = {args[2].i, args[kDateLineDay].i};
  s.shown = assemble(s.line, m.split, values);
  return s.shown;
}

void print_solar(SolarItem& s, DayNumber day, RepeatStep step) {
  rendered_day = day;
  const int upper = ascii_upper(s.letter);
  const bool upper_case = s.letter == upper;
  if (!((upper_case && settings.calendars[s.index].valid_from() != kPlusInf) || valid_on(settings.calendars[s.index], day))) return;
  if (!output_pending()) {
    // No setting has changed since the memo was made (the run would have
    // ended the compiled day): the next day of the month follows from it.
    SolarDate date;
    int32_t year;
    if (solar_memo_next(s.memo, day, date)) {
      const SolarCalendar& rec = settings.calendars[s.index];
      year = cal::wrap(int64_t{date.year} - before_new_year(rec, date.month, date.mday));
    } else {
      date = solar_day(s.index, day, s.memo, year);
    }
    if ((s.shown && year == s.year && date.month == s.month) || show_month(s, day, date, year)) {
      // What the date line moves the page key by, as print_date_line does.
      track_page(year, date.month, static_cast<int16_t>(static_cast<uint32_t>(date.mday * 256 + date.weekday)));
      if (send_with_last(s.line, date.mday)) return;
    }
  }
  solar_column(s.index, day, per_line, step);
}

// Sends one date line of an era column from a kept split line, made now
// when none was made from the same format and texts; false (nothing sent)
// when the line is not compiled.
bool send_era_line(EraItem& e, int place, const DateLine& line, int32_t annotation_year) {
  if (line.format == nullptr) return false;
  FmtArg args[kDateLineArgs];
  date_line_args(line, args);
  char key[kKeyText];
  size_t key_len;
  if (!date_line_key(args, key, key_len)) return false;
  EraItem::Kept* found = nullptr;
  for (EraItem::Kept& k : e.kept) {
    if (k.format == line.format && k.key_len == key_len && memcmp(k.key, key, key_len) == 0) {
      found = &k;
      break;
    }
  }
  if (found == nullptr) {
    found = &e.kept[e.next];
    e.next = (e.next + 1) % kEraSplits;
    // Lines put together from the entry's old split line are no longer.
    for (Line& l : e.line) {
      if (l.split == &found->split) l.split = nullptr;
    }
    found->format = line.format;
    found->key_len = key_len;
    memcpy(found->key, key, key_len);
    static constexpr size_t kFields[] = {2, kDateLineDay};
    found->split_ok = split_line(found->split, line.format, args, kDateLineArgs, kFields, 2, "", 0);
  }
  if (!found->split_ok) return false;
  Line& l = e.line[place];
  track_page(annotation_year, line.page_month, line.page_day);
  // The same line as last time but for the day: only its digits change.
  if (l.split == &found->split && e.line_year[place] == args[2].i) return send_with_last(l, args[kDateLineDay].i);
  const int64_t values[] = {args[2].i, args[kDateLineDay].i};
  if (!assemble(l, found->split, values)) {
    l.split = nullptr;
    return false;
  }
  e.line_year[place] = args[2].i;
  out_write_encoded(l.bytes, l.len);
  ++compiled_lines_printed;
  return true;
}

void print_era(EraItem& e, const char* at, DayNumber day, RepeatStep step) {
  const int letter = static_cast<unsigned char>(*at);
  rendered_day = day;
  if (!in_range(day, letter, settings.wv, settings.Wv)) return;
  if (output_pending()) {
    era_column(letter, day, step);
    return;
  }
  EraLines lines;
  era_lines(letter, day, step, lines);
  for (int i = 0; i < lines.count; ++i) {
    if (output_pending() || !send_era_line(e, i, lines.line[i], lines.year[i]))
      print_date_line(lines.line[i], lines.year[i]);
  }
}

// The day-number line's arguments, as day_number_column passes them.
void day_number_args(DayNumber day, FmtArg (&args)[4]) {
  args[0] = fmt_arg(day);
  args[1] = fmt_arg(settings.you[cycles::kWeekday.position(day) + 1]);
  args[2] = fmt_arg(settings.kan[cycles::kDayStem.position(day)]);
  args[3] = fmt_arg(settings.shi[cycles::kDayBranch.position(day)]);
}

// Makes the text after the day number for the day's place in the cycle
// (and the text before it, the first time); false when the day's line is
// not compiled.
bool build_day_number(DayNumberItem& d, DayAfter& a, DayNumber day) {
  a.state = 2;
  FmtArg args[4];
  day_number_args(day, args);
  char time_text[kLineBuffer];
  size_t tn = 0;
  if (d.with_time) {
    tn = format_text(time_text, sizeof time_text, settings.dfmt[7], time_of_day.hour, time_of_day.minute,
                     time_of_day.second);
  }
  if (tn + 1 >= sizeof time_text) return false;
  time_text[tn++] = '\n';
  SplitLine line;
  static constexpr size_t kField[] = {0};
  if (!split_line(line, settings.dfmt[0], args, 4, kField, 1, time_text, tn)) return false;
  if (line.len[1] > kDayAfter) return false;
  if (!d.built) {
    memcpy(d.head, line.text + line.at[0], line.len[0]);
    d.head_len = line.len[0];
    d.width = line.width[0];
    d.left = line.left[0];
    d.plain_len = line.plain_len;
    d.built = true;
  } else if (line.len[0] != d.head_len || memcmp(line.text + line.at[0], d.head, d.head_len) != 0 ||
             line.width[0] != d.width || line.left[0] != d.left) {
    return false;  // the text before the number is the same on every day, or nothing is compiled
  }
  a.plain_len = static_cast<uint16_t>(line.plain_len);
  memcpy(a.bytes, line.text + line.at[1], line.len[1]);
  a.len = static_cast<uint8_t>(line.len[1]);
  a.state = 1;
  return true;
}

void print_day_number(DayNumberItem& d, const char* at, DayNumber day, RepeatStep step) {
  // Far from the ends of the day numbers, so that the cycle of the names is
  // the day's remainder by 420.
  constexpr DayNumber kEdge = 1 << 30;
  if (!output_pending() && day > -kEdge && day < kEdge) {
    rendered_day = day;
    DayAfter& a = d.after[floor_divmod(day, kDayCycle).rem];
    if (a.state == 0) build_day_number(d, a, day);
    if (a.state == 1) {
      char line[kEncodedLine + kMaxFieldWidth + 24];
      char* o = line;
      memcpy(o, d.head, d.head_len);
      o += d.head_len;
      const size_t fn = field_text(o, day, d.width, d.left);
      if (a.plain_len + fn < kCompiledLine) {
        o += fn;
        memcpy(o, a.bytes, a.len);
        o += a.len;
        out_write_encoded(line, static_cast<size_t>(o - line));
        ++compiled_lines_printed;
        return;
      }
    }
  }
  render_letter(at, day, step);
}

void print_frame(const Program& p, const Item& item) {
  if (!output_pending()) {
    out_write_encoded(p.pool + item.at, item.len);
    ++compiled_lines_printed;
    return;
  }
  // After a column that left its line open: as the walk prints it.
  outc_repeat(static_cast<unsigned char>(item.c), item.count);
  outc('\n');
}

}  // namespace

void compiled_days_begin(bool plain_days) {
  run.active = plain_days && compiled_days_allowed;
  run.version = format_version;
  run.time = time_of_day;
  for (Program& p : programs) p.state = Program::kNotYet;
}

bool compiled_day(const char* layout, bool with_header, bool with_footer, DayNumber day) {
  if (!run.active) return false;
  if (!still_plain()) {
    run.active = false;
    return false;
  }
  Program& p = programs[(with_header ? 2 : 0) + (with_footer ? 1 : 0)];
  if (p.state == Program::kNotYet) {
    p.text[0] = '\0';
    if (with_header) append_text(p.text, sizeof p.text, settings.header);
    append_text(p.text, sizeof p.text, layout);
    if (with_footer) append_text(p.text, sizeof p.text, settings.footer);
    p.state = compile(p) ? Program::kCompiled : Program::kRefused;
  }
  if (p.state != Program::kCompiled) return false;

  const RepeatStep step = {repeat_unit, repeat_count};
  for (size_t i = 0; i < p.count; ++i) {
    const Item& item = p.items[i];
    switch (item.op) {
      case Op::kFrame:
        print_frame(p, item);
        break;
      case Op::kSolar:
        print_solar(p.solar[item.slot], day, step);
        break;
      case Op::kDayNumber:
        print_day_number(p.day_number, p.text + item.at, day, step);
        break;
      case Op::kEra:
        print_era(p.era[item.slot], p.text + item.at, day, step);
        break;
      case Op::kLetter:
        render_letter(p.text + item.at, day, step);
        break;
    }
  }
  return true;
}
