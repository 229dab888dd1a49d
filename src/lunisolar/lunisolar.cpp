// The lunisolar calendar and its eras are not built yet: the era and
// daisho columns print nothing, and an era lookup finds no era.
#include "lunisolar/lunisolar.h"

#include "driver/fatal.h"

int16_t list_mode = 0;

void era_column(int, DayNumber) {}

void daisho_line() {}

DayNumber era_lookup(char* name, int32_t, int16_t, int16_t) {
  fatal("%s: 該当する年号はありません\n",
        name);
}
