// The proleptic Gregorian calendar (see gregorian.h).
#include "calendar/gregorian.h"

namespace {

// Rounds toward minus infinity where plain division truncates, so earlier dates get negative eras:
// floor_div(-1, 400) is -1.
int64_t floor_div(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

// Days from 1 March of year 0 in 400-year eras of 146097 days; the day
// number of 1 March of year 0 is 1721120.
DayNumber gregorian_day(int32_t year, int month, int mday) {
  // January and February close the previous year, which puts the leap day last.
  const int64_t y = int64_t{year} - (month <= 2 ? 1 : 0);
  const int64_t era = floor_div(y, 400);
  const int64_t yoe = y - era * 400;
  const int64_t mp = (month + 9) % 12;
  // The quotient is the days before month mp, counted from March: 31 for April (mp 1), 61 for May.
  const int64_t doy = (153 * mp + 2) / 5 + mday - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return static_cast<DayNumber>(era * 146097 + doe + 1721120);
}

void gregorian_date(DayNumber day, int32_t& year, int& month, int& mday) {
  const int64_t z = int64_t{day} - 1721120;
  const int64_t era = floor_div(z, 146097);
  const int64_t doe = z - era * 146097;
  // Removing the leap days keeps a leap year's last day in its year: doe 1460 gives 1459 / 365 =
  // 3.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  mday = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // Needs month already set, to undo the March-based year.
  year = static_cast<int32_t>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

int32_t gregorian_year(DayNumber day) {
  int32_t year;
  int month, mday;
  gregorian_date(day, year, month, mday);
  return year;
}
