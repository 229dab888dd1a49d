// Temporary stand-ins until the calendar arithmetic is written.
#include "calendar/calendar.h"

// Apart from the plain division, nothing here is computed: each function hands back a constant or
// one of its arguments. No state is kept, so calls may come in any order. western_to_day and
// easter take other parameters than their namesakes in western.cpp and are separate overloads.
QuotRem floor_divmod(int32_t a, int32_t b) { return {a / b, a % b}; }
QuotRem cycle_split(int32_t, int32_t, int32_t) { return {0, 0}; }
int32_t ext_euclid(int32_t, int32_t, int32_t&, int32_t&) { return 1; }
int merge_congruence(int32_t, int32_t, int32_t, int32_t, int32_t&, int32_t&) { return 1; }
DayNumber solar_to_day(const SolarCalendar&, int32_t, int16_t, int16_t, int16_t) { return 0; }
int32_t day_to_solar(DayNumber, const SolarCalendar&, int32_t& y, int16_t& m, int16_t& d, int16_t& w) { y = 0; m = d = w = 1; return 30; }
bool year_bound(const SolarCalendar&, int32_t, DayNumber&) { return false; }
int32_t day_start_shift(const SolarCalendar&) { return 0; }
// The result refers to the caller's own record, so it lasts only as long as r does.
const SolarCalendar& month_table_record(int32_t, const SolarCalendar& r) { return r; }
int before_new_year(const SolarCalendar&, int16_t, int16_t) { return 0; }
int calendar_valid(int, DayNumber) { return 1; }
DayNumber western_to_day(int32_t, int16_t, int16_t) { return 2451545; }
DayNumber easter(int, DayNumber d) { return d; }
DayNumber maya_numbers_to_day(const int32_t*, int) { return 0; }
DayNumber maya_lettered_to_day(int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
void maya_column(DayNumber) {}
