// The era lookup, as the calendar choice asks it: with the variable v set,
// a plain date is a lunisolar date of an era system. This is the one call
// from the calendar arithmetic up into the lunisolar subsystem.
#pragma once

#include <cstdint>

#include "settings/settings.h"

// The day of an era date; does not return when no era matches.
DayNumber era_lookup(char* name, int32_t year, int16_t month, int16_t day);
