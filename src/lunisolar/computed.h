// The computed Japanese lunisolar calendar (旧暦), from the astronomy of the
// calendar core, in Japan Standard Time (UTC+9) throughout:
// - a month begins on the JST day of a new moon and ends the day before
//   the next one;
// - the 中気 are the instants of solar longitude 0, 30, ... 330 degrees; a
//   month holds a 中気 when the 中気's JST day lies in it (days are
//   compared, not instants);
// - the months that hold 冬至, 春分, 夏至 and 秋分 are months 11, 2, 5 and 8;
//   when three months lie between two such months, the first of them
//   without a 中気 is the leap month, with the number of the month before.
// The years 2033-2034, where these rules cannot all be met, follow the
// 冬至-priority reading: the month of 冬至 is always month 11, and a leap
// month is only placed in a span of thirteen months from one 冬至 month to
// the next (2033-12-22 is 閏11).
//
// The K column and the K date input take their dates from the year table
// up to its end (明治5年12月, to 1873-01-28) and from the computation
// before the table begins and from 1873-01-01 on.
#pragma once

#include <cstdint>

#include "lunisolar/lunisolar.h"

// The days the computation covers: the years -4000 to 7999 (Gregorian).
// Outside them the astronomy gives no meaningful months.
bool computed_lunisolar_covers(DayNumber day);

// The computed date of a day; false outside the covered days. length is
// the length of the day's month.
bool computed_lunisolar_date(DayNumber day, LunisolarDate& out, int16_t& length);

// The day of a computed date. A leap month the year does not have gets the
// lunisolar message and the regular month; a day beyond the month is its
// last day, a day below 1 its first. kNone outside the covered years.
DayNumber computed_lunisolar_to_day(int32_t year, int16_t month, int16_t day);

// What a computed lunisolar year holds: the day of its month 1, day 1, and
// its leap month (0 for none, else the month it follows). False outside the
// covered years.
bool computed_lunisolar_year(int32_t year, DayNumber& new_year, int& leap_month);

// The K column's date: the table's from its first new year to the end of
// its last month, the computed one elsewhere. False when neither has one.
bool kyureki_date(DayNumber day, LunisolarDate& out);
// The K input: a date of the table for the years 593 to 1872, of the
// computation otherwise (kNone outside its years).
DayNumber kyureki_to_day(int32_t year, int16_t month, int16_t day);

// The days from day (whose K column date is date) to the same date one
// repeat step on, for steps of years and months (the low 16 bits of the
// count, signed): a leap month counts as a month, a leap month the year
// stepped to lacks is its regular month, and a day past the end of the
// month stepped to is its last day. False for other units and when the
// date stepped to has no K date.
bool kyureki_step(DayNumber day, const LunisolarDate& date, RepeatStep step, int32_t& days);
// The record of a 旧暦 year in the bit layout of the year table (its big
// and small months, its leap month and the day of its new year), with the
// days from its month 1, day 1 (new_year) up to the next year's (end): the
// table's own record for 593 to 1872, one built from the computation for
// the other covered years. False when neither has the year, or when its new
// year lies outside what the record can hold (the 2nd to the 63rd day after
// 1 January).
bool kyureki_year_record(int32_t year, LunisolarYear& out, DayNumber& new_year, DayNumber& end);

// The 六曜 of a lunisolar date, 0 to 5 in the order 大安 赤口 先勝 友引 先負
// 仏滅: (month + day) mod 6, a leap month counted by its base month.
int rokuyo_index(int16_t month, int16_t mday);
