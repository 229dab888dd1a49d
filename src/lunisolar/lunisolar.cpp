// The lunisolar year table: conversions between day numbers and lunisolar
// dates, year lengths, and the correction of impossible requests.
#include "lunisolar/lunisolar.h"

#include <algorithm>

#include "calendar/wrap.h"
#include "platform/fatal.h"
#include "text/sjis.h"
#include "settings/solar_views.h"

LunisolarYear current_year_record = {{0, 0, 0}};

namespace {

const SolarCalendar& gregorian() { return calendar_at(kCalG); }

DayNumber january_first(int32_t year) { return solar_to_day(gregorian(), year, 1, 1, 1, kNoHour); }

}  // namespace

LunisolarYear solar_year_marker(int32_t year) {
  const int32_t v = floor_divmod(year, 100).rem == 0 ? floor_divmod(year, 100).quot : year;
  const bool leap = floor_divmod(v, 4).rem == 0;
  return {{0x50, 0xAD, static_cast<uint8_t>(leap ? 4 : 0)}};
}

void solar_year_record(int32_t year) { current_year_record = solar_year_marker(year); }

int16_t lunisolar_year_length(const LunisolarYear& rec) {
  const int offset = rec.new_year_offset();
  // An offset of 0 or 1 takes the solar length, 365 or 366, and the months of the record are not
  // summed.
  if (offset <= 1) return static_cast<int16_t>(365 + offset);
  // 348 is twelve months of 29 days, so the loop adds just the excess: six months of 30 give 354,
  // and a leap month of 29 makes it 383.
  int length = 348;
  for (int i = 1; i <= 12; ++i) length += rec.month_length(i) - 29;
  if (rec.has_leap()) length += rec.leap_length();
  return static_cast<int16_t>(length);
}

// Consumes the index month by month, the leap month right after the month whose number it shares,
// returned negative. An index past the year returns false with the outputs untouched, which
// day_to_lunisolar uses to move on to the next year.
bool lunisolar_month_day(const LunisolarYear& rec, int32_t index, int16_t& month, int16_t& mday,
                         int16_t& length) {
  if (index < 0) return false;
  const int leap = rec.leap_month();
  for (int i = 1; i <= 12; ++i) {
    const int n = rec.month_length(i);
    if (index < n) {
      month = static_cast<int16_t>(i);
      mday = static_cast<int16_t>(index + 1);
      length = static_cast<int16_t>(n);
      return true;
    }
    index -= n;
    if (i == leap) {
      const int m = rec.leap_length();
      if (index < m) {
        month = static_cast<int16_t>(-i);
        mday = static_cast<int16_t>(index + 1);
        length = static_cast<int16_t>(m);
        return true;
      }
      index -= m;
    }
  }
  return false;
}

int16_t lunisolar_day_offset(const LunisolarYear& rec, const char* era_name, int32_t message_year,
                             bool intercalary, int16_t month, int16_t day) {
  const bool named = era_name != nullptr && era_name[0] != '\0';
  const int leap = rec.leap_month();
  if (month < 1) month = 1;  // callers pass 1 to 12; anything else is read as the nearest
  if (month > 12) month = 12;
  if (intercalary && month != leap) {
    warn("%s%2ld年閏%2d月はありません\n", named ? era_name : "", message_year, month);
    intercalary = false;
  }
  // Starting at -1 makes month 1, day 1 come out as offset 0, since day counts from 1.
  int offset = -1;
  for (int i = 1; i < month; ++i) offset += rec.month_length(i);
  const int length = intercalary ? rec.leap_length() : rec.month_length(month);
  if (day < 1) {
    if (named) warn("朔の日付を求めます\n");
    day = 1;
  } else if (day > length) {
    if (named) warn("晦の日付を求めます\n");
    day = static_cast<int16_t>(length);
  }
  if (intercalary) return static_cast<int16_t>(offset + rec.month_length(month) + day);
  // The loop above summed ordinary months, so a leap month already passed is added here. With leap
  // month 4, month 5 needs it and month 4 does not.
  if (rec.has_leap() && leap != 0 && month > leap) offset += rec.leap_length();
  return static_cast<int16_t>(offset + day);
}

DayNumber lunisolar_to_day(int32_t year, const char* era_name, int32_t message_year, bool intercalary,
                           int16_t month, int16_t day) {
  if (year < lunisolar_first_year || year >= lunisolar_end_year) {
    // Outside the table the date is Gregorian.
    solar_year_record(year);
    return solar_to_day(gregorian(), year, month, day, 1, kNoHour);
  }
  current_year_record = lunisolar_table[year - lunisolar_first_year];
  const DayNumber base = cal::add(january_first(year), current_year_record.new_year_offset());
  return cal::add(base, lunisolar_day_offset(current_year_record, era_name, message_year, intercalary, month, day));
}

bool lunisolar_dates(DayNumber day, const EraTableDescriptor& tables) {
  return day >= cal::add(january_first(tables.first_year), tables.year_table[0].new_year_offset());
}

bool day_to_lunisolar(DayNumber day, const EraTableDescriptor& tables, RepeatStep step, LunisolarDate& out,
                      int32_t& step_days) {
  const SolarDate date = day_to_solar(day, gregorian(), kNoHour);
  out = {date.year, date.month, date.mday};
  step_days = solar_step(gregorian(), day, date, step, kNoHour);
  const LunisolarYear* table = tables.year_table;
  const int32_t first = tables.first_year;
  if (!lunisolar_dates(day, tables)) return false;
  LunisolarYear record = solar_year_marker(date.year);
  if (day < january_first(tables.end_year)) {
    // The lunisolar year that holds the day shifted by `misoka`: the
    // Gregorian year or the one before. A shift of many days may need more
    // steps; they never leave the table.
    const int16_t misoka = low16(settings.misoka);
    const DayNumber s = cal::add(day, misoka);
    // The Gregorian year of the day lies in the table for the built-in
    // record; a record set otherwise may convert the day to a year that
    // january_first does not agree with, which must not lead past the table.
    int32_t year = std::clamp(date.year, first, cal::sub(tables.end_year, 1));
    int32_t dd = cal::sub(s, january_first(year));
    while (table[year - first].new_year_offset() > dd) {
      if (year == first) return false;
      --year;
      dd = cal::sub(s, january_first(year));
    }
    int16_t month = 0, mday = 0, length = 0;
    while (!lunisolar_month_day(table[year - first], dd - table[year - first].new_year_offset(), month, mday,
                                length)) {
      if (year + 1 >= tables.end_year) return false;
      ++year;
      dd = cal::sub(s, january_first(year));
    }
    record = table[year - first];
    step_days = length;
    out = {year, month, static_cast<int16_t>(mday - misoka)};
  }
  if (step.unit == 'Y') step_days = lunisolar_year_length(record);
  return true;
}

int32_t lunisolar_days_after(DayNumber day, const EraTableDescriptor& tables, const LunisolarDate& date) {
  const DayNumber table_end = january_first(tables.end_year);
  if (day >= table_end) {
    // A Gregorian date: the further days of its month as the conversion of
    // the day counts them. (The first day of the next month, converted
    // back, is another day when the months of the record do not cover its
    // year.)
    return static_cast<int32_t>(std::min<int64_t>(solar_days_after(day, gregorian(), kNoHour), INT32_MAX));
  }
  const int32_t first = tables.first_year;
  if (date.year < first || date.year >= tables.end_year) return 0;
  const LunisolarYear* table = tables.year_table;
  const DayNumber s = cal::add(day, low16(settings.misoka));
  const LunisolarYear& rec = table[date.year - first];
  int16_t month = 0, mday = 0, length = 0;
  if (!lunisolar_month_day(rec, cal::sub(cal::sub(s, january_first(date.year)), rec.new_year_offset()), month,
                           mday, length))
    return 0;
  int64_t left = length - mday;
  // The next year's table entry takes over from its new year on, and the
  // Gregorian dates from the end of the table.
  if (date.year + 1 < tables.end_year) {
    const DayNumber next_year = cal::add(january_first(date.year + 1), table[date.year + 1 - first].new_year_offset());
    left = std::min<int64_t>(left, int64_t{next_year} - s - 1);
  }
  left = std::min<int64_t>(left, int64_t{table_end} - day - 1);
  return left > 0 ? static_cast<int32_t>(left) : 0;
}

// Just the sign of the result has meaning. A leap month sorts after the ordinary month of its
// number, so month 5 day 30 comes before month -5 day 1.
int32_t compare_lunisolar_dates(int32_t year1, int16_t month1, int16_t day1, int32_t year2, int16_t month2,
                                int16_t day2) {
  if (year1 != year2) return year1 < year2 ? -1 : 1;
  const int a1 = month1 < 0 ? -month1 : month1;
  const int a2 = month2 < 0 ? -month2 : month2;
  if (a1 != a2) return a1 - a2;
  if (month1 == month2) return day1 - day2;
  return month1 < 0 ? 1 : -1;
}
