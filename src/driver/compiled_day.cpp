// The compiled day.
//
// A day's text is compiled into items: frame lines (a character repeated,
// as '=' and '-' lines), solar calendar columns (F to J), the day-number
// column (D) and letters left to render_letter. Frame lines are kept as
// bytes already converted for the output. A compiled column keeps its line
// in three parts: the converted text before its number field, the field,
// and the converted text after it. A solar column's line changes only in
// the day of the month while year and month stay: for each further day the
// digits of that field are written over the old ones and the line is sent.
// The day-number line is the day number between a fixed text and one of
// 420 texts, one for each day of the cycle of weekday, stem and branch.
//
// Every part is made by the same code as the general path prints with (the
// column's own date line, the formatter, the output converter), and each
// time a part is made the whole line is formatted and converted as well and
// compared with the parts: a line that would not come out the same (a
// field the split does not find, text that the pipeline would treat
// specially, a conversion that depends on its neighbours) is printed by
// the general path instead.
#include "driver/compiled_day.h"

#include <cstring>

#include "calendar/wrap.h"
#include "driver/driver.h"
#include "input/input.h"
#include "output/output.h"
#include "platform/format.h"
#include "platform/platform.h"
#include "platform/text.h"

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

// A blank-padded decimal field as the formatter writes %Nd and %-Nd;
// returns its length (at most kMaxFieldWidth + 20).
size_t field_text(char* out, int64_t value, int32_t width, bool left) {
  char digits[24];
  char* const end = digits + sizeof digits;
  char* p = end;
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--p = '-';
  const size_t n = static_cast<size_t>(end - p);
  const size_t pad = static_cast<size_t>(width) > n ? static_cast<size_t>(width) - n : 0;
  size_t k = 0;
  if (!left) {
    for (; k < pad; ++k) out[k] = ' ';
  }
  memcpy(out + k, p, n);
  k += n;
  if (left) {
    for (size_t i = 0; i < pad; ++i) out[k++] = ' ';
  }
  return k;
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

// A line around one number field, converted for the output.
struct FieldLine {
  char line[kEncodedLine];  // before, field, after
  size_t len;
  size_t field_at;
  size_t field_len;
  char after[kEncodedLine];
  size_t after_len;
  int32_t width;
  bool left;
  size_t max_field;  // longest field that keeps the line below kCompiledLine
};

// Formats the whole line (format with its arguments, then tail) and its
// parts around argument field_arg, which must be a plain decimal field,
// converts them and checks that the parts give the whole. False when the
// line is not to be compiled.
bool build_field_line(FieldLine& out, const char* format, const FmtArg* args, size_t count, size_t field_arg,
                      const char* tail, size_t tail_len) {
  DecimalField f;
  if (!find_decimal_field(format, field_arg, f) || f.width > kMaxFieldWidth || field_arg >= count) return false;
  if (args[field_arg].kind != FmtArg::kInt) return false;

  char whole[kLineBuffer];
  size_t n = format_args(whole, sizeof whole, format, args, count);
  if (n + tail_len >= kCompiledLine) return false;
  memcpy(whole + n, tail, tail_len);
  n += tail_len;
  if (!plain_line(whole, n)) return false;

  // The format text before the field, as a format of its own.
  char head_format[kFormatSlot + 1];
  if (f.offset >= sizeof head_format) return false;
  memcpy(head_format, format, f.offset);
  head_format[f.offset] = '\0';
  char before[kLineBuffer];
  const size_t bn = format_args_once(before, sizeof before, head_format, args, field_arg);
  char after[kLineBuffer];
  size_t an = format_args_once(after, sizeof after, format + f.offset + f.length, args + field_arg + 1,
                               count - field_arg - 1);
  if (an + tail_len >= sizeof after) return false;
  memcpy(after + an, tail, tail_len);
  an += tail_len;
  char field[kMaxFieldWidth + 24];
  const size_t fn = field_text(field, args[field_arg].i, f.width, f.left);
  if (bn + fn + an != n || memcmp(whole, before, bn) != 0 || memcmp(whole + bn, field, fn) != 0 ||
      memcmp(whole + bn + fn, after, an) != 0)
    return false;

  // Converted apart, the parts must give the line converted whole.
  char converted[kEncodedLine];
  const size_t cn = out_encode(whole, n, converted, sizeof converted);
  const size_t eb = out_encode(before, bn, out.line, sizeof out.line);
  const size_t ea = out_encode(after, an, out.after, sizeof out.after);
  if (cn == kNotEncoded || eb == kNotEncoded || ea == kNotEncoded || eb + fn + ea != cn) return false;
  memcpy(out.line + eb, field, fn);
  memcpy(out.line + eb + fn, out.after, ea);
  if (memcmp(out.line, converted, cn) != 0) return false;
  out.len = cn;
  out.field_at = eb;
  out.field_len = fn;
  out.after_len = ea;
  out.width = f.width;
  out.left = f.left;
  out.max_field = kCompiledLine - 1 - bn - an;
  return true;
}

// Writes value into the line's field and sends the line; false (nothing
// sent) when the field would make the line too long.
bool send_field_line(FieldLine& l, int64_t value) {
  char field[kMaxFieldWidth + 24];
  const size_t fn = field_text(field, value, l.width, l.left);
  if (fn > l.max_field) return false;
  if (fn != l.field_len) {
    memcpy(l.line + l.field_at + fn, l.after, l.after_len);
    l.field_len = fn;
    l.len = l.field_at + fn + l.after_len;
  }
  memcpy(l.line + l.field_at, field, fn);
  out_write_encoded(l.line, l.len);
  ++compiled_lines_printed;
  return true;
}

// A solar calendar column: the line of the month last shown.
struct SolarItem {
  int index;
  int letter;
  SolarMemo memo;
  bool built;  // line holds the month (year, month); usable tells whether it is compiled
  bool usable;
  int32_t year;
  int16_t month;
  FieldLine line;
};

// The day-number column: the fixed text before the day number, and the
// text after it for each day of the 420-day cycle, made when first needed.
constexpr int32_t kDayCycle = 420;  // weekdays, stems and branches: 7, 10 and 12
constexpr size_t kDayAfter = 120;
struct DayAfter {
  uint8_t state;  // 0: not made yet, 1: made, 2: printed by the general path
  uint8_t len;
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
  size_t max_field;
  DayAfter after[kDayCycle];
};

enum class Op : uint8_t { kFrame, kSolar, kDayNumber, kLetter };
struct Item {
  Op op;
  char c;         // kFrame: the character and its count
  int16_t count;
  uint16_t at;    // kFrame: where its converted line lies in the pool; kLetter: where the letter lies in text
  uint16_t len;
  uint8_t slot;   // kSolar: the solar item
};

constexpr size_t kMaxItems = kDayText;
constexpr size_t kMaxSolar = 8;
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
    s.built = false;
    item.op = Op::kSolar;
    item.slot = static_cast<uint8_t>(p.solar_count++);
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

// Makes the line of the solar column's month.
void build_solar(SolarItem& s, DayNumber day, const SolarDate& date, int32_t year) {
  s.built = true;
  s.year = year;
  s.month = date.month;
  s.usable = false;
  const uint32_t flags = settings.calendars[s.index].annotation_flags();
  if ((flags & kDailyAnnotations) != 0 || ((flags >> 20) & 0xF) == 9) return;
  DateLine line;
  solar_date_line(line, s.index, day, date, year);
  if (line.format == nullptr) return;
  FmtArg args[kDateLineArgs];
  date_line_args(line, args);
  s.usable = build_field_line(s.line, line.format, args, kDateLineArgs, kDateLineDay, "", 0);
}

void print_solar(SolarItem& s, DayNumber day, RepeatStep step) {
  rendered_day = day;
  const int upper = ascii_upper(s.letter);
  const bool upper_case = s.letter == upper;
  if (!((upper_case && settings.calendars[s.index].valid_from() != kPlusInf) || calendar_valid(upper, day))) return;
  if (!output_pending()) {
    int32_t year;
    const SolarDate date = solar_day(s.index, day, s.memo, year);
    if (!s.built || year != s.year || date.month != s.month) build_solar(s, day, date, year);
    if (s.usable) {
      // What the date line moves the page key by, as print_date_line does.
      track_page(year, date.month, static_cast<int16_t>(static_cast<uint32_t>(date.mday * 256 + date.weekday)));
      if (send_field_line(s.line, date.mday)) return;
    }
  }
  solar_column(s.index, day, per_line, step);
}

// The day-number line's arguments, as day_number_column passes them.
void day_number_args(DayNumber day, FmtArg (&args)[4]) {
  const int32_t branch = floor_divmod(cal::wrap(int64_t{day} + 1), 12).rem;
  const int32_t stem = floor_divmod(cal::wrap(int64_t{day} - 1), 10).rem;
  const int32_t w = floor_divmod(cal::wrap(int64_t{day} + 1), 7).rem;
  args[0] = fmt_arg(day);
  args[1] = fmt_arg(settings.you[w + 1]);
  args[2] = fmt_arg(settings.kan[stem]);
  args[3] = fmt_arg(settings.shi[branch]);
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
  FieldLine line;
  if (!build_field_line(line, settings.dfmt[0], args, 4, 0, time_text, tn)) return false;
  if (line.after_len > kDayAfter) return false;
  if (!d.built) {
    memcpy(d.head, line.line, line.field_at);
    d.head_len = line.field_at;
    d.width = line.width;
    d.left = line.left;
    d.max_field = line.max_field;
    d.built = true;
  } else if (line.field_at != d.head_len || memcmp(line.line, d.head, d.head_len) != 0 || line.width != d.width ||
             line.left != d.left) {
    return false;  // the text before the number is the same on every day, or nothing is compiled
  }
  if (line.max_field < d.max_field) d.max_field = line.max_field;
  memcpy(a.bytes, line.after, line.after_len);
  a.len = static_cast<uint8_t>(line.after_len);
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
      if (fn <= d.max_field) {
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
      case Op::kLetter:
        render_letter(p.text + item.at, day, step);
        break;
    }
  }
  return true;
}
