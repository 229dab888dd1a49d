// The proleptic Gregorian calendar as plain day arithmetic: the dates the
// law counts by (the almanac, the holidays, the sky's years), whatever the
// settings make of the calendar letter G.
#pragma once

#include <cstdint>

#include "calendar/solar_record.h"

DayNumber gregorian_day(int32_t year, int month, int mday);
int32_t gregorian_year(DayNumber day);
void gregorian_date(DayNumber day, int32_t& year, int& month, int& mday);
