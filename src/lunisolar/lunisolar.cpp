// The lunisolar calendar and its eras are not built yet: the era and
// daisho columns print nothing, and an era lookup finds no era.
#include "lunisolar/lunisolar.h"

#include "driver/fatal.h"

int16_t list_mode = 0;

void era_column(int, DayNumber) {}

void daisho_line() {}

DayNumber era_lookup(char* name, int32_t, int16_t, int16_t) {
  fatal("%s: \212\131\223\226\202\267\202\351\224\116\215\206\202\315\202\240\202\350\202\334\202\271\202\361\n" /* %s: 該当する年号はありません\n */,
        name);
}
