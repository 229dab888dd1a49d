// Japanese lunisolar calendar and eras.
#pragma once

#include <cstdint>

#include "settings/settings.h"

extern int16_t list_mode;  // while set, the output pipeline skips annotations

// The era column (layout letters N and W) and the daisho line (@).
void era_column(int letter, DayNumber day);
void daisho_line();
// The day of an era date; does not return when no era matches.
DayNumber era_lookup(char* name, int32_t year, int16_t month, int16_t day);
