// The records of the columns: for each column kind, one function that fills
// what the column has to say on a day, from the same computations and
// settings as the column's text. Adding a column's records is one more such
// function and a row in the driver's table of record letters
// (src/layout/record_letters.cpp).
#include <cstdio>
#include <cstring>

#include "calendar/almanac/almanac.h"
#include "calendar/calendar.h"
#include "input/input.h"
#include "lunisolar/computed.h"
#include "output/output.h"
#include "output/records.h"
#include "text/format.h"
#include "text/sjis.h"

namespace {

// The text without the blanks around it, into a record text.
void trimmed(char* out, const char* text) {
  while (*text == ' ') ++text;
  copy_text(out, kRecordText, text);
  size_t n = strlen(out);
  while (n > 0 && out[n - 1] == ' ') out[--n] = '\0';
}

AlmanacYear record_almanac;
HolidayYear record_holidays;

}  // namespace

void kyureki_records(int, DayNumber day, DayRecords& out) {
  LunisolarDate date;
  if (!kyureki_date(day, date)) return;
  const char* rokuyo = settings.rokuyo[rokuyo_index(date.month, date.mday)];
  Record* r = add_record(out, kKindKyureki, rokuyo);
  if (r == nullptr) return;
  const int month = date.month < 0 ? -date.month : date.month;
  if (record_summaries()) format_text(r->summary, sizeof r->summary, settings.xfmt[kSummaryKyureki], rokuyo, settings.kname,
              date.month < 0 ? settings.dfmt[kLeapMonthPrefix] : settings.dfmt[kMonthPrefix], month, date.mday);
  copy_text(r->item, sizeof r->item, "kyureki");
  add_number_field(r, "lunar_year", date.year);
  add_number_field(r, "lunar_month", month);
  add_bool_field(r, "leap", date.month < 0);
  add_number_field(r, "lunar_day", date.mday);
  add_text_field(r, "rokuyo", rokuyo);
}

// The 暦注 of the day as the C column prints it (c: only on a day with a
// 選日), with its 十二直 and its 選日 as fields.
void rekichu_records(int letter, DayNumber day, DayRecords& out) {
  RekichuOfDay d;
  if (!rekichu_of(day, d) || (d.senjitsu == 0 && letter != 'C')) return;
  char text[kRekichuText];
  rekichu_text(d, text, sizeof text);
  Record* r = add_record(out, kKindRekichu, text);
  if (r == nullptr) return;
  copy_text(r->item, sizeof r->item, "rekichu");
  add_text_field(r, "choku", settings.choku[d.choku]);
  const char* senjitsu = strchr(text, ' ');
  add_text_field(r, "senjitsu", senjitsu != nullptr ? senjitsu + 1 : "");
}

void solar_terms_records(int letter, DayNumber day, DayRecords& out) {
  if (!almanac_year_for(day, record_almanac)) return;
  const AlmanacYear& a = record_almanac;
  const int i = day - a.first;
  const int e = a.term[i];
  const char* term = solar_term_name(e);
  // Entry 0 is the 冬至 of the year before, entry k + 1 term k of the year.
  const int k = e == 0 ? kTerms - 1 : e - 1;
  if (a.sun.term_day[e] == day) {
    Record* r = add_record(out, kKindSolarTerm, term);
    if (r != nullptr) {
      const int minute = a.sun.term_minute[e];
      r->minute = static_cast<int16_t>(minute);
      if (record_summaries()) format_text(r->summary, sizeof r->summary, settings.xfmt[kSummaryTermOfTheDay], term, minute / 60, minute % 60);
      snprintf(r->item, sizeof r->item, "term%02d", k);
      add_number_field(r, "longitude", static_cast<int32_t>(term_longitude(k)));
      add_number_field(r, "term_day", 1);
    }
  } else if (letter == 'S') {
    const int32_t n = day - a.sun.term_day[e] + 1;
    Record* r = add_record(out, kKindSolarTerm, term);
    if (r != nullptr) {
      if (record_summaries()) format_text(r->summary, sizeof r->summary, settings.xfmt[kSummaryTermInForce], term, n);
      snprintf(r->item, sizeof r->item, "term%02d-in-force", k);
      add_number_field(r, "longitude", static_cast<int32_t>(term_longitude(k)));
      add_number_field(r, "term_day", n);
    }
  }
  for (int s = 0; a.seasonal[i] >> s != 0; ++s) {
    if ((a.seasonal[i] >> s & 1u) == 0) continue;
    Record* r = add_record(out, kKindSeasonalDay, settings.zatsu[s]);
    if (r != nullptr) snprintf(r->item, sizeof r->item, "zatsu%02d", s);
  }
}

void holiday_records(int letter, DayNumber day, DayRecords& out) {
  if (!holiday_year_for(day, record_holidays)) return;
  const int name = record_holidays.name[day - record_holidays.first];
  if (name != 0) {
    Record* r = add_record(out, kKindHoliday, settings.syuku[name - 1]);
    if (r != nullptr) snprintf(r->item, sizeof r->item, "holiday%02d", name);
    return;
  }
  if (letter != 'Y') return;
  // The working-day form says something only when it is set.
  char text[kRecordText];
  char form[kRecordText];
  format_text(form, sizeof form, settings.yfmt[kWorkingDayShort]);
  trimmed(text, form);
  if (text[0] == '\0') return;
  Record* r = add_record(out, kKindWorkingDay, text);
  if (r != nullptr) copy_text(r->item, sizeof r->item, "workday");
}

void day_number_fields(int, DayNumber day, DayRecords& out) {
  add_date_number(out, "jdn", day);
  char text[kRecordText] = {};
  append_day_stem_branch(text, sizeof text, day);
  char stem_branch[kRecordText];
  trimmed(stem_branch, text);
  add_date_text(out, "day_stem_branch", stem_branch);
}

void solar_date_fields(int letter, DayNumber day, DayRecords& out) {
  static const char* const kKeys[kSolarCount] = {"french", "gregorian", "season_week", "islamic", "julian"};
  static SolarMemo memo[kSolarCount];
  const int upper = letter >= 'a' ? letter - ('a' - 'A') : letter;
  const int index = upper - 'F';
  if (index < 0 || index >= kSolarCount) return;
  // As the column: an upper-case letter on every day unless the calendar
  // is switched off, a lower-case one within its range.
  const bool upper_case = letter == upper;
  if (!((upper_case && settings.calendars[index].valid_from() != kPlusInf) ||
        valid_on(settings.calendars[index], day)))
    return;
  int32_t year;
  const SolarDate date = solar_day(index, day, memo[index], year);
  char text[kRecordText];
  if (index == kCalH) {
    snprintf(text, sizeof text, "%ld-%d-%d-%d", static_cast<long>(year), date.month, date.mday, date.weekday);
  } else {
    snprintf(text, sizeof text, "%ld-%02d-%02d", static_cast<long>(year), date.month, date.mday);
  }
  add_date_text(out, kKeys[index], text);
}

namespace {
// The first era list that names the day; its title is "group.name,comment".
bool first_era(int letter, DayNumber day, EraLines& lines, char* era, size_t cap) {
  era_lines(letter, day, RepeatStep{'D', 1}, lines);
  if (lines.count == 0) return false;
  const char* title = lines.line[0].title;
  const char* dot = sjis_strchr(title, '.');
  const char* name = dot != nullptr ? dot + 1 : title;
  copy_text(era, cap, name);
  if (char* comma = sjis_strchr(era, ',')) *comma = '\0';
  return true;
}
}  // namespace

bool era_of_day(DayNumber day, char* era, size_t cap, int32_t& year) {
  EraLines lines;
  if (!first_era('W', day, lines, era, cap)) return false;
  year = lines.line[0].year;
  return true;
}

void era_fields(int letter, DayNumber day, DayRecords& out) {
  EraLines lines;
  char era[kRecordText];
  if (!first_era(letter, day, lines, era, sizeof era)) return;
  add_date_text(out, "era", era);
  add_date_number(out, "era_year", lines.line[0].year);
  add_date_number(out, "era_month", lines.date_month < 0 ? -lines.date_month : lines.date_month);
  add_date_bool(out, "era_leap", lines.date_month < 0);
  add_date_number(out, "era_day", lines.date_mday);
}

// The Maya date as the column counts it (its places, the tzolkin and the
// haab by the names of the settings), as fields of the date.
void maya_fields(int, DayNumber day, DayRecords& out) {
  uint32_t digits = static_cast<uint32_t>(settings.umv) & 0xFFFF;
  if (digits > 8) digits = 5;
  const bool previous = static_cast<int8_t>(time_of_day.hour) < setting_byte(settings.mepoch[kMayaNamesHour], 0);
  const int32_t correlation = settings.mepoch[kMayaCorrelation];
  const MayaCycles cycles = maya_cycles(correlation, settings.mepoch[kTzolkinNumberOffset],
                                        settings.mepoch[kTzolkinNameOffset], settings.mepoch[kLordOffset],
                                        settings.mepoch[kHaabOffset]);
  const MayaDate date = day_to_maya(day, correlation, static_cast<int>(digits), cycles, previous);
  char text[kRecordText] = {};
  for (int k = 0; k < date.count; ++k) {
    char place[16];
    snprintf(place, sizeof place, k == 0 ? "%d" : ".%d", static_cast<int>(date.places[k]));
    append_text(text, sizeof text, place);
  }
  add_date_text(out, "maya", text);
  snprintf(text, sizeof text, "%d ", static_cast<int>(date.number + 1));
  append_text(text, sizeof text, settings.tzo[date.name]);
  add_date_text(out, "tzolkin", text);
  snprintf(text, sizeof text, "%d ", static_cast<int>(date.haab % 20));
  append_text(text, sizeof text, settings.haa[date.haab / 20]);
  add_date_text(out, "haab", text);
}

// The days between the day and the same date of the other calendar of the
// setting diff, and the two calendars as the setting names them ("G-J").
void difference_fields(int, DayNumber day, DayRecords& out) {
  int32_t days;
  if (!calendar_difference(day, days)) return;
  const char pair[4] = {settings.diff[0], settings.diff[1], settings.diff[2], '\0'};
  add_date_text(out, "difference_of", pair);
  add_date_number(out, "difference", days);
}

// The month pattern of the 旧暦 year that holds the day: its 24 bits and
// its length in days.
void daisho_fields(int, DayNumber day, DayRecords& out) {
  Daisho d;
  if (!daisho_of(day, d)) return;
  add_date_text(out, "daisho", d.bits);
  add_date_number(out, "lunar_year_days", d.length);
}

// The instant the Unix-style column shows: the date of its western calendar
// with the time of day (midnight when none was given), and the zone it
// names.
void unix_fields(int, DayNumber day, DayRecords& out) {
  const UnixDate u = unix_date(day);
  char text[kRecordText];
  snprintf(text, sizeof text, "%ld-%02d-%02dT%02d:%02d:%02d", static_cast<long>(u.year), u.date.month, u.date.mday,
           u.hour, time_of_day.minute, time_of_day.second);
  add_date_text(out, "unix_time", text);
  add_date_text(out, "zone", unix_zone());
}

// The count of days from the base day of the variable b.
void day_count_fields(int, DayNumber day, DayRecords& out) {
  if (settings.bv == kPlusInf) return;
  add_date_number(out, "day_count", static_cast<int32_t>(static_cast<int64_t>(day) - settings.bv));
}
