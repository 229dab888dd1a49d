// The solar and era columns of the compiled day: the kept split lines of
// their date lines, taken again while the texts they were made from stay.
#include "layout/compiled_columns.h"

#include <cstring>

#include "calendar/wrap.h"
#include "layout/compiled_day.h"
#include "input/input.h"
#include "platform/platform.h"
#include "text/sjis.h"

namespace compiled {

namespace {

// The texts a date line is made from besides its number fields: a line
// made from the same format and texts is the same line but for its
// fields. False when they are too long to keep.
bool date_line_key(const LineModel& model, char* key, size_t& key_len) {
  key_len = 0;
  for (size_t i = 0; i < model.count; ++i) {
    if (model.args[i].kind != FmtArg::kStr) continue;
    const size_t n = strlen(model.args[i].s) + 1;
    if (key_len + n > kKeyText) return false;
    memcpy(key + key_len, model.args[i].s, n);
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
  if (date_lines_change_daily(settings.calendars[s.index].annotation_flags())) return false;
  if (date.month < 0 || date.month >= kMonthLines) return false;
  DateLine line;
  solar_date_line(line, s.index, day, date, year);
  if (line.format == nullptr) return false;
  const LineModel model = date_line_model(line);
  char key[kKeyText];
  size_t key_len;
  if (!date_line_key(model, key, key_len)) return false;
  MonthLine& m = s.months[date.month];
  if (m.state == 0 || m.key_len != key_len || memcmp(m.key, key, key_len) != 0) {
    memcpy(m.key, key, key_len);
    m.key_len = key_len;
    m.state = split_line(m.split, model, "", 0) ? 1 : 2;
  }
  if (m.state != 1) return false;
  const int64_t values[] = {model.args[model.field[0]].i, model.args[model.field[1]].i};
  s.shown = assemble(s.line, m.split, values);
  return s.shown;
}

// Sends one date line of an era column from a kept split line, made now
// when none was made from the same format and texts; false (nothing sent)
// when the line is not compiled.
bool send_era_line(EraItem& e, int place, const DateLine& line, int32_t annotation_year) {
  if (line.format == nullptr) return false;
  const LineModel model = date_line_model(line);
  char key[kKeyText];
  size_t key_len;
  if (!date_line_key(model, key, key_len)) return false;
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
    found->split_ok = split_line(found->split, model, "", 0);
  }
  if (!found->split_ok) return false;
  Line& l = e.line[place];
  track_page(annotation_year, line.page_month, line.page_day);
  const int64_t year = model.args[model.field[0]].i;
  const int64_t mday = model.args[model.field[1]].i;
  // The same line as last time but for the day: only its digits change.
  if (l.split == &found->split && e.line_year[place] == year) return send_with_last(l, mday);
  const int64_t values[] = {year, mday};
  if (!send_line(l, found->split, values)) return false;
  e.line_year[place] = year;
  return true;
}

}  // namespace

void start_solar(SolarItem& s, int letter) {
  s.index = ascii_upper(letter) - 'F';
  s.letter = letter;
  s.memo = SolarMemo{};
  s.shown = false;
  for (MonthLine& m : s.months) m.state = 0;
}

void start_era(EraItem& e) {
  for (EraItem::Kept& k : e.kept) k.format = nullptr;
  for (Line& l : e.line) l.split = nullptr;
  e.next = 0;
  e.stepping = false;
}

void print_solar(SolarItem& s, DayNumber day, RepeatStep step) {
  rendered_day = day;
  if (!solar_shown(settings.calendars[s.index], s.letter == ascii_upper(s.letter), day)) return;
  if (!output_pending()) {
    // No setting has changed since the memo was made (the run would have
    // ended the compiled day): the next day of the month follows from it.
    SolarDate date;
    int32_t year;
    if (solar_memo_next(s.memo, day, date)) {
      year = solar_shown_year(s.index, date);
    } else {
      date = solar_day(s.index, day, s.memo, year);
    }
    if ((s.shown && year == s.year && date.month == s.month) || show_month(s, day, date, year)) {
      // What the date line moves the page key by, as print_date_line does.
      track_page(year, date.month, date_page_day(date.mday, date.weekday));
      if (send_with_last(s.line, date.mday)) return;
    }
  }
  solar_column(s.index, day, column_modes.per_line, step);
}

namespace {

// The next day of a stretch whose lines differ only in the day of the
// month: the lines last sent with new digits. False when the day is not
// one of the stretch, or (from place `from` on) when a line must be made
// again.
bool step_era(EraItem& e, DayNumber day, int& from) {
  from = 0;
  if (!e.stepping || day <= e.last_day || int64_t{day} - e.last_day > e.days_left) return false;
  const int32_t n = static_cast<int32_t>(int64_t{day} - e.last_day);
  const int16_t mday = static_cast<int16_t>(e.mday + n);
  for (; from < e.count; ++from) {
    if (output_pending()) return false;
    // The page key of the day: the day of the month times 256, and the
    // extra value below it.
    e.page_day[from] = static_cast<int16_t>(static_cast<uint16_t>(e.page_day[from]) + 256u * static_cast<uint32_t>(n));
    track_page(e.page_year[from], e.page_month[from], e.page_day[from]);
    if (!send_with_last(e.line[from], mday)) return false;
  }
  e.last_day = day;
  e.days_left -= n;
  e.mday = mday;
  return true;
}

// A later line of the day may have taken the kept split line an earlier
// one was put together from: that one is made again the next day. (Apart,
// so that the day's own path stays as it is compiled without it.)
[[gnu::noinline]] bool every_line_kept(const EraItem& e, int count) {
  for (int i = 0; i < count; ++i) {
    if (e.line[i].split == nullptr) return false;
  }
  return true;
}

}  // namespace

void print_era(EraItem& e, const char* at, DayNumber day, RepeatStep step) {
  const int letter = static_cast<unsigned char>(*at);
  rendered_day = day;
  if (!era_shown(letter, day)) return;
  if (output_pending()) {
    e.stepping = false;
    era_column(letter, day, step);
    return;
  }
  int from = 0;
  if (step_era(e, day, from)) return;
  e.stepping = false;
  EraLines lines;
  era_lines(letter, day, step, lines);
  bool kept = from == 0;
  for (int i = from; i < lines.count; ++i) {
    if (output_pending() || !send_era_line(e, i, lines.line[i], lines.year[i])) {
      kept = false;
      print_date_line(lines.line[i], lines.year[i]);
    }
  }
  if (!kept || !every_line_kept(e, lines.count)) return;
  // Every line went out from a kept line: the next days of the stretch
  // need only their digits.
  e.days_left = era_lines_days_after(letter, day, step, lines);
  if (e.days_left <= 0) return;
  e.stepping = true;
  e.last_day = day;
  e.mday = lines.date_mday;
  e.count = lines.count;
  for (int i = 0; i < lines.count; ++i) {
    e.page_year[i] = lines.year[i];
    e.page_month[i] = lines.line[i].page_month;
    e.page_day[i] = lines.line[i].page_day;
  }
}

}  // namespace compiled
