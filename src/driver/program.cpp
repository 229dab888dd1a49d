// Start-up and the day loop: the program's spine.
#include <cstring>
#include <vector>

#include "calendar/almanac/almanac.h"
#include "calendar/calendar.h"
#include "calendar/wrap.h"
#include "layout/compiled_day.h"
#include "layout/day_loop.h"
#include "driver/driver.h"
#include "layout/record_letters.h"
#include "input/input.h"
#include "output/output.h"
#include "platform/fatal.h"
#include "platform/platform.h"
#include "text/sjis.h"
#include "settings/resource.h"
#include "settings/solar_views.h"

char program_name[kNameSlot] = "zarnlt";

#ifndef ZARNLT_VERSION
#define ZARNLT_VERSION "unknown"
#endif

namespace {

const char kMissing[] = "指定が不足です: %s\n";
const char kNoColumn[] = "レイアウトの %s は欄ではありません: %s\n";


void set_program_name(const char* arg0) {
  char base[kNameSlot];
  program_base_name(arg0 ? arg0 : "", base, sizeof base);
  if (base[0] != '\0') copy_text(program_name, sizeof program_name, base);
  ascii_case(program_name, false);
}

// The words of the environment variable named after the program, applied
// in order up to the first one that is not an option. Each word is
// converted only when it comes to be applied, so a word after the first
// non-option word cannot end the run.
void apply_environment() {
  char name[kNameSlot];
  copy_text(name, sizeof name, program_name);
  ascii_case(name, true);
  const char* p = platform_getenv_raw(name);
  if (p == nullptr) return;
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (true) {
    while (blank(*p)) ++p;
    if (*p == '\0') return;
    const char* word = p;
    while (*p && !blank(*p)) ++p;
    if (!apply_word(platform_word(word, static_cast<size_t>(p - word)))) return;
  }
}

// Whether a trailing command-line word is a per-day word; an option word
// is applied here once and emptied.
bool is_per_day_word(char* word) {
  // R8.12.20, S64/1/7, 2027/2/1 and the like are dates, not Easter or
  // conditions; so is a calendar letter with digits and '.' or '-' in a
  // shape of no date (R8.12.20x), which the date parser refuses by name.
  if (is_era_initial_date(word) || is_slashed_date(word)) return false;
  if (is_letter(static_cast<unsigned char>(word[0])) && is_digit(static_cast<unsigned char>(word[1])) &&
      strpbrk(word, ".-") != nullptr && sjis_strchr(word, '/') == nullptr)
    return false;
  if (word[0] != '/' && sjis_strchr(word, '/') != nullptr) return true;
  static const char* const kPrefixes[] = {"next", "last", "p:", "o:", "d:", "p=", "o=", "d="};
  for (const char* prefix : kPrefixes) {
    if (starts_with_nocase(word, prefix)) return true;
  }
  if (apply_word(word)) {
    word[0] = '\0';
    return true;
  }
  const int c1 = ascii_upper(static_cast<unsigned char>(word[0]));
  return c1 != '\0' && strchr("SLRPABC", c1) != nullptr &&
         (word[1] == '\0' || is_digit_or_sign(static_cast<unsigned char>(word[1])));
}

// Counts the columns of a layout for the framing rule.
int count_columns(const char* layout) {
  int count = 0;
  for (const char* p = layout; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == 0x1B) {
      --count;
    } else if (c == '(') {
      const char* close = strchr(p, ')');
      if (close == nullptr) break;
      ++count;
      p = close;
    } else if (c == '+') {
      const char* period = strchr(p, '.');
      if (period == nullptr) fatal(kNoPeriod);
      p = period;
    } else if (c == '\\') {
      if (p[1] == '\0') break;
      ++p;
      ++count;
    } else if (is_letter(c)) {
      ++count;
    }
  }
  return count;
}

void print_banner() {
  outf("%s.exe  version %s\n", program_name, ZARNLT_VERSION);
  outf("\t\t\t\t\t%s %s\n", __DATE__, __TIME__);
}

// The words --format=NAME of the command line, taken out of it: the last
// one decides. Any other word is left where it is.
[[gnu::cold]] RecordFormat take_format_words(int& argc, char** argv) {
  static const struct {
    const char* name;
    RecordFormat format;
  } kFormats[] = {{"text", RecordFormat::kText}, {"ics", RecordFormat::kIcs}, {"csv", RecordFormat::kCsv},
                  {"json", RecordFormat::kJson}, {"jsonl", RecordFormat::kJsonLines},
                  {"html", RecordFormat::kHtml}, {"html-year", RecordFormat::kHtmlYear}};
  RecordFormat chosen = RecordFormat::kText;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (strncmp(argv[i], "--format=", 9) != 0) {
      argv[kept++] = argv[i];
      continue;
    }
    const char* name = argv[i] + 9;
    bool known = false;
    for (const auto& f : kFormats) {
      if (strcmp(name, f.name) == 0) {
        chosen = f.format;
        known = true;
      }
    }
    if (!known) fatal("出力形式が不明です: %s (text, ics, csv, json, jsonl, html, html-year)\n", argv[i]);
  }
  argc = kept;
  argv[argc] = nullptr;
  return chosen;
}

// A day of a record run: its records, then the walk of its text, whose
// lines select it; a selected day is written. Kept out of the day loop,
// which the text path runs.
[[gnu::noinline, gnu::cold]] void record_walk(const char* day_line, DayNumber day) {
  records_fill_day(day_line, day);
  if (paging.unit != 0 && record_pages_by_gregorian()) page_only_by_gregorian(day);
  walk_text(day_line, day);
  // The day's lines are complete before its records are written.
  if (output_pending()) outc('\n');
  if (record_day_end() && line_filter.stop_after_match) program_exit(0);
}

// Resolves the pending conditions; a repeat by periods then steps from one
// match to the next, by days. The unit stays P until a resolve finds a
// period, so that conditions given after the date (resolved on the days)
// step the repeat as those before it do.
DayNumber resolve(DayNumber day) {
  day = resolve_conditions(day);
  if (repeat_state.unit == 'P' && pending.resolved_modulus != 0) {
    repeat_state.unit = 'D';
    repeat_state.count = cal::mul(repeat_state.count, pending.resolved_modulus);
    repeat_state.divisor = 1;
  }
  return day;
}

}  // namespace

void connect_layers() {
  comment_word_applier = apply_file_word;
  era_reporting = era_output;
  resource_command_word = apply_file_word;
  walk_hooks = {apply_word, print_banner};
  resource_echo = print_text;
}

int run_program(int argc, char** raw_argv) {
  install_memory_handler();
  install_break_handler();
  platform_init();
  connect_layers();
  output_finish_at_exit();
  // Without even argument 0 the command line is taken as empty.
  static char no_name[] = "";
  static char* no_words[] = {no_name, nullptr};
  if (argc < 1 || raw_argv == nullptr) {
    argc = 1;
    raw_argv = no_words;
  }
  char** argv = platform_arguments(argc, raw_argv);
  const RecordFormat format = take_format_words(argc, argv);
  set_program_name(argc > 0 ? argv[0] : "");
  apply_environment();
  prepare_arguments(argc, argv);

  int first = 1;
  while (first < argc && apply_word(argv[first])) ++first;

  int per_day_start = argc;
  while (per_day_start > first && is_per_day_word(argv[per_day_start - 1])) --per_day_start;
  const int date_words = per_day_start - first;

  std::vector<char*> per_day(argv + per_day_start, argv + argc);
  const bool year_form = date_words >= 1 && (strcmp(argv[first], "B") == 0 || strcmp(argv[first], "b") == 0);
  if (year_form) {
    per_day.insert(per_day.begin(), argv[per_day_start - 1]);
    ++pending.year_mode;
  }

  // The date words as a list whose entry 0 is not read. The parser looks
  // for the time word in the whole list and then refuses more than nine
  // date words; a list beyond 16 bits is cut, which it refuses as well.
  std::vector<char*> date(argv + first - 1, argv + per_day_start);
  const size_t date_count = date.size() < 0x7FFF ? date.size() : 0x7FFF;
  DayNumber base_day = resolve(parse_date(static_cast<int16_t>(date_count), date.data(), apply_word));
  if (time_of_day.hour == 255) time_of_day.hour = 0;

  const bool one_column = count_columns(settings.layout) <= 1;
  char layout[kTextSlot];
  memcpy(layout, settings.layout, sizeof layout);
  layout[kTextSlot - 1] = '\0';
  // A letter without a column is a mistake: of the command line an error,
  // of a file (a resource file, the program file) a message.
  if (const char* bad = layout_letter_check(layout)) {
    const char letter[] = {*bad, '\0'};
    if (strcmp(layout, command_line_layout) == 0) fatal(kNoColumn, letter, layout);
    warn(kNoColumn, letter, layout);
  }
  column_line_printed = false;

  // Without per-day words, a repeat by days changes nothing but the day:
  // the day's text may then be printed by its compiled form.
  bool plain_days = repeat_state.unit == 'D' && !year_form;
  for (const char* w : per_day) plain_days = plain_days && w[0] == '\0';
  // A record run walks every day: its lines go nowhere but the filter. A
  // run of one day is walked too: compiling its text costs more than
  // walking it once.
  compiled_days_begin(plain_days && format == RecordFormat::kText && repeat_state.limit > 1);
  if (format != RecordFormat::kText) [[unlikely]] {
    char text[kDayText] = {};
    append_text(text, sizeof text, settings.header);
    append_text(text, sizeof text, layout);
    append_text(text, sizeof text, settings.footer);
    records_begin(format, text);
  }

  // The days the compiled day prints one after the other, if any; the loop
  // below takes the rest, from the first day they leave.
  PlainDays plain = {layout, base_day, one_column, false};
  const int32_t first_walked = compiled_days(plain, 0);
  bool header_seen = plain.header_seen;
  // The B form's base is a year number: repeats by months and by the units
  // A, B and C step the date made from it, by the days the columns report.
  int32_t form_offset = 0;
  char day_line[kDayText];
  for (int32_t i = first_walked; i < repeat_state.limit; ++i) {
    walk_step_days = 30;
    column_modes.tracking = 1;
    // Without pages the page key is never read: nothing to keep.
    const bool page_moved_yesterday = paging.unit == 0 || page_day_begins();
    // The days of the repeat never wrap: a step beyond the day numbers ends
    // the run with the message.
    DayNumber day = repeat_state.unit == 'D' ? repeat_day(base_day, i) : base_day;
    for (char* w : per_day) {
      // A word applied once at start-up is left empty: it applies nothing.
      if (w[0] != '\0' && apply_word(w)) continue;
      day = resolve(day);
      const int c1 = ascii_upper(static_cast<unsigned char>(w[0]));
      if (c1 == '\0') continue;
      if (strchr("ABCLPS", c1) != nullptr) fatal(kMissing, w);
      if (c1 == 'R') {
        day = easter(easter_rule(static_cast<unsigned char>(w[0])), day, time_of_day.hour);
      } else {
        day = cal::add(western_date(day, year_form_month, year_form_day), form_offset);
      }
    }
    day = resolve(day);

    const DayFrame frame = day_frame(i, one_column);
    const bool with_header = frame.header, with_footer = frame.footer;
    if (with_header) pause_before_header(header_seen);
    header_seen = true;
    if (!compiled_day(layout, with_header, with_footer, day)) {
      day_line[0] = '\0';
      if (with_header) append_text(day_line, sizeof day_line, settings.header);
      append_text(day_line, sizeof day_line, layout);
      if (with_footer) append_text(day_line, sizeof day_line, settings.footer);
      // A page limit that no column of the day serves is counted by the
      // Gregorian calendar; so is the day after one on which no column
      // moved the page after all (an era column that names nothing).
      if (paging.unit != 0 && ((i > 0 && !page_moved_yesterday) || !text_moves_page(day_line, day))) {
        page_by_gregorian(day);
      }
      if (record_run) {
        record_walk(day_line, day);
      } else {
        walk_text(day_line, day);
      }
    }
    if (year_form && repeat_state.unit == 'Y') {
      // The base of the B form is a year number: a year repeat steps it by
      // years, not by the days a column reports.
      base_day = cal::add(base_day, low16(repeat_state.count));
    } else if (repeat_state.unit == 'P') {
      // No resolve has found a period: the repeat shows the same day, which
      // never reaches a page limit: the day is shown once.
      if (paging.unit != 0) break;
    } else if (year_form && repeat_state.unit != 'D') {
      form_offset = cal::add(form_offset, walk_step_days);
    } else if (repeat_state.unit != 'D') {
      base_day = day_in_range(int64_t{base_day} + walk_step_days);
    }
    if (paging.unit != 0) page_day_ends();
    key_waiting();
  }
  if (output_pending()) outc('\n');
  month_form_end();
  if (!column_line_printed && repeat_state.limit > 0) note_nothing_printed(layout);
  return 0;
}
