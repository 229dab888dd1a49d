// The era columns (layout letters N and W) and the daisho line (@): the
// lunisolar date of a day with its era name, one line for every era list
// that names the day, and the month pattern of the 旧暦 year of the day.
#include <cstring>
#include <optional>

#include "input/input.h"
#include "lunisolar/computed.h"
#include "lunisolar/lunisolar.h"
#include "output/output.h"
#include "platform/platform.h"
#include "text/sjis.h"

namespace {

static_assert(kEraLines == kEraListCount);

// A listing lookup's lines, and the co-program line of a lookup that found
// nothing, leave the pipeline unannotated.
void era_list_line(const EraListEntry& e) {
  list_mode = 1;
  outf(settings.wfmt[kEraListLine], e.text, e.first_number, e.symbol, e.day, e.year, e.n_mark);
}

[[noreturn]] void era_copro_line(const char* shown, int32_t year, int16_t month, int16_t day, bool listing) {
  list_mode = listing ? 1 : 0;
  // The co-program is the user's command; the name and the numbers reach it
  // as arguments, each one word whatever it holds.
  outf_command(settings.copro, " %s %ld %d %d\n", shown, year, month, day);
  program_exit(1);  // after the pipeline has run the line
}

}  // namespace

const EraReporting era_output = {era_list_line, era_copro_line};

namespace {

// Set once the list chosen by the variable V has printed a line for the day.
bool era_printed = false;

// The date line of one list for the day, when the list names it.
bool era_line(int list, const LunisolarDate& date, DayNumber day, bool n_mode, RepeatStep step, int32_t step_days,
              DateLine& line, int32_t& annotation_year, std::optional<int32_t>& repeat_step) {
  const EraTableDescriptor& t = era_tables[list];
  if (era_printed) return false;
  const bool chosen = settings.Vv == t.first_year;
  if (settings.Vv != kNone && !chosen) return false;
  EraName name;
  if (!era_name_for_day(list, n_mode, date, name)) return false;
  if (step.unit == 'M' || (step.unit == 'Y' && step_days > 30)) repeat_step = step_days;
  if (chosen) era_printed = true;
  // The emperor's closing '_' is for matching only.
  size_t len = strlen(name.text);
  if (len > 0 && name.text[len - 1] == '_' && sjis_fit(name.text, len, len - 1) == len - 1) {
    name.text[--len] = '\0';
  }
  static_assert(sizeof line.title >= sizeof name.text);
  memcpy(line.title, name.text, len + 1);
  annotation_year = name.full_year;
  return date_line_text(line, 5, line.title, day, name.era_year, date.month, date.mday, 1, name.full_year,
                        static_cast<uint32_t>(settings.lunisolar_flags));
}

}  // namespace

void era_lines(int letter, DayNumber day, RepeatStep step, EraLines& out) {
  out.count = 0;
  out.step.reset();
  out.dated = false;
  const bool n_mode = ascii_upper(letter) == 'N';
  era_printed = false;
  LunisolarDate date;
  int32_t step_days;
  if (!day_to_lunisolar(day, era_tables[0], step, date, step_days)) return;
  out.dated = true;
  out.date_year = date.year;
  out.date_month = date.month;
  out.date_mday = date.mday;
  for (int list = 0; list < kEraListCount; ++list) {
    if (era_line(list, date, day, n_mode, step, step_days, out.line[out.count], out.year[out.count], out.step)) ++out.count;
  }
}

int32_t era_lines_days_after(int letter, DayNumber day, RepeatStep step, const EraLines& lines) {
  // Repeats by months or years offer the repeat loop a step of the date.
  if (!lines.dated || step.unit == 'M' || step.unit == 'Y') return 0;
  if ((static_cast<uint32_t>(settings.lunisolar_flags) & kDailyAnnotations) != 0) return 0;
  const LunisolarDate date = {lines.date_year, lines.date_month, lines.date_mday};
  int32_t n = lunisolar_days_after(day, era_tables[0], date);
  // Every list, also those the variable V passes over: the lines stay
  // while no list's answer moves.
  const bool n_mode = ascii_upper(letter) == 'N';
  for (int list = 0; list < kEraListCount && n > 0; ++list) n = era_name_days_after(list, n_mode, date, n);
  return n;
}

std::optional<int32_t> era_column(int letter, DayNumber day, RepeatStep step) {
  EraLines lines;
  era_lines(letter, day, step, lines);
  for (int i = 0; i < lines.count; ++i) {
    if (!column_modes.per_line) {
      // The marker is display text. A line that began with a marker whose
      // first byte is '!' (the built-in "!= ") would go to the shell as a
      // command, so such a line starts with a blank instead.
      const char* marker = settings.Vv == kNone ? settings.vfmt[kEraMarkerAll] : settings.vfmt[kEraMarkerChosen];
      if (marker[0] == '!' && settings.line[0] == '\0' && !output_pending()) outc(' ');
      print_line_model(line_model(marker));
    }
    print_date_line(lines.line[i], lines.year[i]);
  }
  return lines.step;
}

bool daisho_of(DayNumber day, Daisho& out) {
  // The 旧暦 year that holds the day, kept while the days stay in it.
  static LunisolarYear record = {{0, 0, 0}};
  static DayNumber first = 0, end = 0;  // none while end is not above first
  if (!(first <= day && day < end)) {
    LunisolarDate date;
    if (!kyureki_date(day, date) || !kyureki_year_record(date.year, record, first, end)) {
      first = end = 0;
      return false;
    }
  }
  const uint32_t value = record.value();
  for (int i = 0; i < 24; ++i) out.bits[i] = (value >> (23 - i) & 1) != 0 ? '1' : '0';
  out.bits[24] = '\0';
  out.length = lunisolar_year_length(record);
  return true;
}

LineModel daisho_model(const Daisho& d) {
  return line_model(column_modes.per_line ? settings.cfmt[kDaishoLong] : settings.cfmt[kDaishoShort], d.bits, d.length);
}

void daisho_line(DayNumber day) {
  Daisho d;
  if (daisho_of(day, d)) print_line_model(daisho_model(d));
}
