// The national holidays and the seasonal days of a year, from the rules of
// the law and the days of the sun.
#include "calendar/almanac.h"

#include <initializer_list>

#include "calendar/calendar.h"

namespace {

constexpr int kSunday = 0;
constexpr int kMonday = 1;
constexpr int kStemFourth = 4;  // the stem of 社日
constexpr int kBranchSecond = 1;  // the branch of 土用の丑の日

// Each 土用 runs from its first day to the day before the next 立 term.
constexpr int kNextRi[4] = {kTermRisshun, kTermRikka, kTermRisshu, kTermRitto};

// Rounds toward minus infinity for a positive b, so years and days before the epoch land in the
// right era: -1 by 400 gives -1, where plain division gives 0.
int64_t floor_div(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

// Days from 1 March of year 0 in 400-year eras of 146097 days; the day
// number of 1 March of year 0 is 1721120.
DayNumber gregorian_day(int32_t year, int month, int mday) {
  // The year is counted from March, so a leap day comes last and shifts no month start; January
  // and February belong to the year before.
  const int64_t y = int64_t{year} - (month <= 2 ? 1 : 0);
  const int64_t era = floor_div(y, 400);
  const int64_t yoe = y - era * 400;
  const int64_t mp = (month + 9) % 12;
  // Days before the month starting at March = 0: mp 1 (April) gives 155 / 5 = 31, mp 2 (May) gives
  // 308 / 5 = 61.
  const int64_t doy = (153 * mp + 2) / 5 + mday - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return static_cast<DayNumber>(era * 146097 + doe + 1721120);
}

void gregorian_date(DayNumber day, int32_t& year, int& month, int& mday) {
  const int64_t z = int64_t{day} - 1721120;
  const int64_t era = floor_div(z, 146097);
  const int64_t doe = z - era * 146097;
  // The corrections take out the leap days before dividing by 365. On the last day of an era, doe
  // 146096, they give (146096 - 100 + 4 - 1) / 365 = 399; without the last one it would be 400, a
  // year past the era.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  mday = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  year = static_cast<int32_t>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

int32_t gregorian_year(DayNumber day) {
  int32_t year;
  int month, mday;
  gregorian_date(day, year, month, mday);
  return year;
}

// Three passes whose order matters: the substitute rules look ahead in national[], so it must be
// complete first, and the between rules must also see which days are already substitutes.
void national_holidays(const HolidayRule* rules, int count, int32_t year, DayNumber spring_equinox,
                       DayNumber autumn_equinox, uint8_t* days) {
  const DayNumber first = gregorian_day(year, 1, 1);
  const int length = gregorian_day(year + 1, 1, 1) - first;
  bool national[kYearDays] = {};
  bool rest[kYearDays] = {};  // the 休日 of the substitute rules
  // Clears all 366 entries, so a reused record keeps nothing from a longer year.
  for (int i = 0; i < kYearDays; ++i) days[i] = 0;

  // The national holidays proper, each on its date while its rule is in force.
  for (int r = 0; r < count; ++r) {
    const HolidayRule& rule = rules[r];
    DayNumber day;
    switch (rule.kind) {
      case kHolidayFixed: day = gregorian_day(year, rule.month, rule.n); break;
      case kHolidayMonday: {
        const DayNumber first_of_month = gregorian_day(year, rule.month, 1);
        const int weekday = cycles::kWeekday.position(first_of_month);
        // With the 1st on a Wednesday (3), (1 - 3 + 7) % 7 = 5 puts the first Monday on the 6th,
        // and n = 2 gives the 13th.
        day = first_of_month + (kMonday - weekday + 7) % 7 + 7 * (rule.n - 1);
        break;
      }
      case kHolidayEquinox: day = rule.month == 3 ? spring_equinox : autumn_equinox; break;
      case kHolidayOnce: day = rule.from; break;
      default: continue;
    }
    // Also keeps the index below inside the year: a one-day rule of another year, or an equinox
    // passed as 0, is dropped here.
    if (day < rule.from || day > rule.to || day < first || day >= first + length) continue;
    const int i = day - first;
    // When two rules meet on a day, the one listed first gives the name.
    if (days[i] == 0) days[i] = static_cast<uint8_t>(rule.name + 1);
    national[i] = true;
  }

  // Substitute days for holidays on a Sunday.
  for (int r = 0; r < count; ++r) {
    const HolidayRule& rule = rules[r];
    if (rule.kind != kHolidaySubstituteNext && rule.kind != kHolidaySubstitute) continue;
    for (int i = 0; i < length; ++i) {
      const DayNumber day = first + i;
      // The rule's period is tested against the Sunday, not against the day that replaces it.
      if (!national[i] || day < rule.from || day > rule.to || cycles::kWeekday.position(day) != kSunday) continue;
      int j = i + 1;
      if (rule.kind == kHolidaySubstitute) {
        while (j < length && national[j]) ++j;
      } else if (j < length && national[j]) {
        continue;
      }
      // A substitute falling past 31 December is not carried into the next year.
      if (j >= length || rest[j]) continue;
      rest[j] = true;
      days[j] = static_cast<uint8_t>(rule.name + 1);
    }
  }

  // A day between two national holidays.
  for (int r = 0; r < count; ++r) {
    const HolidayRule& rule = rules[r];
    if (rule.kind != kHolidayBetweenWeekday && rule.kind != kHolidayBetween) continue;
    for (int i = 1; i + 1 < length; ++i) {
      const DayNumber day = first + i;
      // Both neighbours must be national holidays proper; a substitute day does not count as one.
      if (national[i] || rest[i] || !national[i - 1] || !national[i + 1]) continue;
      if (day < rule.from || day > rule.to) continue;
      if (rule.kind == kHolidayBetweenWeekday && cycles::kWeekday.position(day) == kSunday) continue;
      days[i] = static_cast<uint8_t>(rule.name + 1);
    }
  }
}

DayNumber shanichi(DayNumber equinox_day, int equinox_minute) {
  // Days forward to the next stem-4 day, 0 to 9: stem 2 gives 2, stem 7 gives 7 and so three days
  // back, stem 9 gives the tie at 5.
  const int offset = (kStemFourth - cycles::kDayStem.position(equinox_day) + 10) % 10;
  if (offset < 5) return equinox_day + offset;
  if (offset > 5) return equinox_day + offset - 10;
  return equinox_minute < 12 * 60 ? equinox_day - 5 : equinox_day + 5;
}

bool in_doyo(const SunYear& sun, DayNumber day) {
  for (int s = 0; s < 4; ++s) {
    if (day >= sun.doyo[s] && day < sun.term_day[kNextRi[s] + 1]) return true;
  }
  return false;
}

void almanac_days(int32_t year, const SunYear& sun, AlmanacYear& out) {
  out.year = year;
  out.first = gregorian_day(year, 1, 1);
  out.length = gregorian_day(year + 1, 1, 1) - out.first;
  // Kept whole because almanac_year_for hands it on as the year before when the next year is asked
  // for.
  out.sun = sun;
  for (int i = 0; i < kYearDays; ++i) out.seasonal[i] = 0;

  // Days outside the year are ignored, and bits are added so that one day can carry several
  // seasonal days.
  const auto mark = [&out](DayNumber day, int which) {
    const int64_t i = int64_t{day} - out.first;
    if (i >= 0 && i < out.length) out.seasonal[i] = static_cast<uint16_t>(out.seasonal[i] | 1u << which);
  };
  const auto term = [&sun](int k) { return sun.term_day[k + 1]; };

  const DayNumber risshun = term(kTermRisshun);
  mark(risshun - 1, kSetsubun);
  mark(risshun + 87, kHachijuHachiya);
  mark(risshun + 209, kNihyakuTooka);
  mark(risshun + 219, kNihyakuHatsuka);
  for (const int k : {kTermSpring, kTermAutumn}) {
    mark(term(k) - 3, kHiganStart);
    mark(term(k), kHigan);
    mark(term(k) + 3, kHiganEnd);
    mark(shanichi(term(k), sun.term_minute[k + 1]), kShanichi);
  }
  mark(sun.nyubai, kNyubai);
  mark(sun.hangesho, kHangesho);
  for (int s = 0; s < 4; ++s) {
    mark(sun.doyo[s], kDoyoStart);
    // The limit of 30 days bounds the loop even if the two days lie far apart. Branches repeat
    // every 12 days, so one period can mark two days.
    for (DayNumber d = sun.doyo[s]; d < term(kNextRi[s]) && d - sun.doyo[s] < 30; ++d) {
      if (cycles::kDayBranch.position(d) == kBranchSecond) mark(d, kDoyoUshi);
    }
  }

  // The term in force: the last one that began on or before the day.
  int k = 0;
  // k only moves forward, which relies on term_day being in ascending order. It stays 0, the
  // winter solstice of the year before, until the year's first term begins.
  for (int i = 0; i < out.length; ++i) {
    const DayNumber day = out.first + i;
    while (k < kTerms && sun.term_day[k + 1] <= day) ++k;
    out.term[i] = static_cast<uint8_t>(k);
  }
}
