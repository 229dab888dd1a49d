// The compiled day.
//
// A day's text is compiled into items: frame lines (a character repeated,
// as '=' and '-' lines), solar calendar columns (F to J), era columns (W,
// N), the day-number column (D), the 旧暦, solar-term and 暦注 columns (K,
// S, C; compiled_almanac.cpp) and letters left to render_letter. Frame
// lines are kept as bytes already converted for the output. A compiled
// column's line is kept split at its number fields (the year and the day
// of the month of a date line, the day number; compiled_line.h), the solar
// and era columns in compiled_columns.cpp. The day-number line is the day
// number between a fixed text and one of 420 texts, one for each day of
// the cycle of weekday, stem and branch.
#include "layout/compiled_day.h"

#include <cstring>
#include <numeric>

#include "layout/compiled_almanac.h"
#include "layout/compiled_columns.h"
#include "layout/day_loop.h"
#include "layout/compiled_line.h"
#include "layout/layout.h"
#include "layout/layout_text.h"
#include "input/input.h"
#include "output/output.h"
#include "text/format.h"
#include "platform/platform.h"
#include "text/sjis.h"

bool compiled_days_allowed = true;
uint32_t compiled_lines_printed = 0;

namespace {

using namespace compiled;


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
  bool built;  // head made
  char head[kEncodedLine];  // the text before the day number and its length
  size_t head_len;
  int32_t width;
  bool left;
  size_t plain_len;
  DayAfter after[kDayCycle];
};

enum class Op : uint8_t { kFrame, kSolar, kDayNumber, kEra, kLetter, kKyureki, kTerms, kRekichu };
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
  bool kyureki_used;
  KyurekiItem kyureki;
  bool terms_used;
  TermsItem terms;
  bool rekichu_used;
  RekichuItem rekichu;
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

bool add_frame(Program& p, char c, const char* cursor) {
  // The count as the walk reads it (one column a line).
  const int16_t n = frame_count(cursor);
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
    start_solar(p.solar[p.solar_count], letter);
    item.op = Op::kSolar;
    item.slot = static_cast<uint8_t>(p.solar_count++);
  } else if ((upper == 'W' || upper == 'N') && p.era_count < kMaxEra) {
    start_era(p.era[p.era_count]);
    item.op = Op::kEra;
    item.slot = static_cast<uint8_t>(p.era_count++);
  } else if (upper == 'D' && !p.day_number_used) {
    p.day_number_used = true;
    DayNumberItem& d = p.day_number;
    d.letter = letter;
    d.built = false;
    for (DayAfter& a : d.after) a.state = 0;
    item.op = Op::kDayNumber;
  } else if (upper == 'K' && !p.kyureki_used) {
    p.kyureki_used = true;
    start_kyureki(p.kyureki, letter);
    item.op = Op::kKyureki;
  } else if (upper == 'S' && !p.terms_used) {
    p.terms_used = true;
    start_terms(p.terms, letter);
    item.op = Op::kTerms;
  } else if (upper == 'C' && !p.rekichu_used) {
    p.rekichu_used = true;
    start_rekichu(p.rekichu, letter);
    item.op = Op::kRekichu;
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
  p.kyureki_used = false;
  p.terms_used = false;
  p.rekichu_used = false;
  for (LayoutReader r(p.text); r.next();) {
    bool compiled = false;
    switch (r.piece) {
      case LayoutPiece::kEquals: compiled = add_frame(p, '=', r.count); break;
      case LayoutPiece::kLetter:  // the mode switches are not compiled
        compiled = (is_letter(r.byte()) || r.byte() == '@') && add_letter(p, r.at);
        break;
      case LayoutPiece::kCharacter: compiled = frame_character(r.shown) && add_frame(p, r.shown, r.count); break;
      default: break;
    }
    if (!compiled) return false;
  }
  return true;
}

// Whether the run is still one that the compiled day may print: its lines
// need none of the pipeline's stages (output_stages_set, and each line
// tested by plain_line when it is made), the run does not end after its
// first line (a filter that stops after the first match), and nothing the
// compiled lines were made from has changed: the settings, the comment
// file (whose words change them), the output modes and the time of day.
// (Whether the compiled day is allowed at all is read once, at the run's
// beginning.)
bool still_plain() {
  return settings_epoch == run.version && settings.comment[0] == '\0' && line_filter.stop_after_match == 0 &&
         column_modes.per_line == 1 && column_modes.title_columns == 1 && column_modes.tracking == 1 &&
         time_of_day.hour == run.time.hour && time_of_day.minute == run.time.minute &&
         time_of_day.second == run.time.second && !output_stages_set();
}

// Makes the text after the day number for the day's place in the cycle
// (and the text before it, the first time); false when the day's line is
// not compiled.
[[gnu::noinline, gnu::cold]] bool build_day_number(DayNumberItem& d, DayAfter& a, DayNumber day) {
  a.state = 2;
  // The time of day and the line's end follow the day number's line.
  char time_text[kLineBuffer];
  size_t tn = 0;
  LineModel time;
  if (day_time_line(d.letter, time)) tn = format_args(time_text, sizeof time_text, time.format, time.args, time.count);
  if (tn + 1 >= sizeof time_text) return false;
  time_text[tn++] = '\n';
  SplitLine line;
  if (!split_line(line, day_number_line(day), time_text, tn)) return false;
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

[[gnu::always_inline]] inline void print_day_number(DayNumberItem& d, const char* at, DayNumber day, RepeatStep step) {
  // Far from the ends of the day numbers, so that the cycle of the names is
  // the day's remainder by 420.
  constexpr DayNumber kEdge = 1 << 30;
  if (!output_pending() && day > -kEdge && day < kEdge) {
    rendered_day = day;
    DayAfter& a = d.after[floor_divmod(day, kDayCycle).rem];
    if (a.state == 0) build_day_number(d, a, day);
    if (a.state == 1) {
      char line[kEncodedLine + kFieldRoom];
      char* o = line;
      memcpy(o, d.head, d.head_len);
      o += d.head_len;
      const size_t fn = field_text(o, day, d.width, d.left);
      if (a.plain_len + fn < kCompiledLine) {
        o += fn;
        memcpy(o, a.bytes, a.len);
        o += a.len;
        plain_line_out_encoded(line, static_cast<size_t>(o - line));
        ++compiled_lines_printed;
        column_line_printed = true;
        return;
      }
    }
  }
  render_letter(at, day, step);
}

[[gnu::always_inline]] inline void print_frame(const Program& p, const Item& item) {
  if (!output_pending()) {
    plain_line_out_encoded(p.pool + item.at, item.len);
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
  run.version = settings_epoch;
  run.time = time_of_day;
  for (Program& p : programs) p.state = Program::kNotYet;
}

namespace {

// The compiled form of the day's text (the header when with_header, the
// layout, the footer when with_footer), compiled when first asked for; null
// when the walk must print the day: the run is not plain or no longer is
// (and then stays the walk's), or the text holds something not compiled.
Program* ready_program(const char* layout, bool with_header, bool with_footer) {
  if (!run.active) return nullptr;
  if (!still_plain()) {
    run.active = false;
    return nullptr;
  }
  Program& p = programs[(with_header ? 2 : 0) + (with_footer ? 1 : 0)];
  if (p.state == Program::kNotYet) {
    p.text[0] = '\0';
    if (with_header) append_text(p.text, sizeof p.text, settings.header);
    append_text(p.text, sizeof p.text, layout);
    if (with_footer) append_text(p.text, sizeof p.text, settings.footer);
    p.state = compile(p) ? Program::kCompiled : Program::kRefused;
  }
  return p.state == Program::kCompiled ? &p : nullptr;
}

// Prints the day by its compiled form. Inline in both callers, so that the
// compiled days' loop makes no call per day to get here.
[[gnu::always_inline]] inline void print_program(Program& p, DayNumber day) {
  const RepeatStep step = {repeat_state.unit, repeat_state.count};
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
      case Op::kKyureki:
        print_kyureki(p.kyureki, p.text + item.at, day, step);
        break;
      case Op::kTerms:
        print_terms(p.terms, p.text + item.at, day, step);
        break;
      case Op::kRekichu:
        print_rekichu(p.rekichu, p.text + item.at, day, step);
        break;
      case Op::kLetter:
        render_letter(p.text + item.at, day, step);
        break;
    }
  }
}

}  // namespace

bool compiled_day(const char* layout, bool with_header, bool with_footer, DayNumber day) {
  Program* p = ready_program(layout, with_header, with_footer);
  if (p == nullptr) return false;
  print_program(*p, day);
  return true;
}

int32_t compiled_days(PlainDays& loop, int32_t from) {
  int32_t i = from;
  for (; run.active && i < repeat_state.limit; ++i) {
    // As the driver's loop begins a day.
    walk_step_days = 30;
    column_modes.tracking = 1;
    DayNumber day = repeat_day(loop.base_day, i);
    // A day with conditions to resolve is the driver's: it resolves them
    // before anything else of the day, and they may change the run.
    if (conditions_pending()) break;
    const DayFrame frame = day_frame(i, loop.one_column);
    Program* p = ready_program(loop.layout, frame.header, frame.footer);
    if (p == nullptr) break;
    // Nothing pending: the resolve of each per-day word, and the one after
    // them, leave the day as it is.
    day = resolve_conditions(day);
    if (frame.header) pause_before_header(loop.header_seen);
    loop.header_seen = true;
    print_program(*p, day);
    // As the driver's loop ends a day of a repeat by days.
    if (paging.unit != 0) page_day_ends();
    key_waiting();
  }
  return i;
}
