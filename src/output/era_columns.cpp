// The era columns (layout letters N and W) and the daisho line (@).
//
// The lunisolar calendar is not built yet: they print nothing.
#include "output/output.h"

void era_column(int, DayNumber, RepeatStep) {}

void daisho_line(DayNumber) {}
