// Calendar arithmetic: floor division and congruences, the parametric solar
// calendar conversions, the Gregorian/Julian choice, Easter and the Maya
// long count. All arithmetic is signed 32-bit and wraps where it overflows.
#pragma once

#include <cstdint>

#include "settings/settings.h"

struct QuotRem {
  int32_t quot;
  int32_t rem;
};

// Floor division: 0 <= rem < divisor. A divisor below 1 is fatal.
QuotRem floor_divmod(int32_t dividend, int32_t divisor);
QuotRem cycle_split(int32_t offset, int32_t cycle_units, int32_t periods);
int32_t ext_euclid(int32_t p, int32_t q, int32_t& x, int32_t& y);
// 1 with the combined congruence in (residue, modulus), 0 on a contradiction.
int merge_congruence(int32_t r1, int32_t m1, int32_t r2, int32_t m2, int32_t& residue,
                     int32_t& modulus);

// Solar date conversion over a SolarCalendar record.
DayNumber solar_to_day(const SolarCalendar& rec, int32_t year, int16_t month, int16_t day,
                       int16_t weekday);
// Returns the days to the same date one repeat step later, or 30.
int32_t day_to_solar(DayNumber day, const SolarCalendar& rec, int32_t& year, int16_t& month,
                     int16_t& mday, int16_t& weekday);
// True (with the day in out) when year is plus or minus infinity.
bool year_bound(const SolarCalendar& rec, int32_t year, DayNumber& out);
int32_t day_start_shift(const SolarCalendar& rec);
const SolarCalendar& month_table_record(int32_t year, const SolarCalendar& rec);
int before_new_year(const SolarCalendar& rec, int16_t month, int16_t mday);

// Calendar choice by validity range.
int calendar_valid(int letter, DayNumber day);
DayNumber western_to_day(int32_t year, int16_t month, int16_t mday);

// Easter Sunday of the year of day: 'R' Gregorian, any other letter Julian.
DayNumber easter(int letter, DayNumber day);

// Maya long count: numbers most significant first (five or more numbers).
DayNumber maya_numbers_to_day(const int32_t* numbers, int count);
// The lettered form: baktun, katun, tun, uinal, kin.
DayNumber maya_lettered_to_day(int32_t baktun, int32_t katun, int32_t tun, int32_t uinal,
                               int32_t kin);
// Prints the Maya column through the output pipeline.
void maya_column(DayNumber day);
