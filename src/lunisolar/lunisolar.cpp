// The lunisolar calendar and its eras are not built yet: an era lookup
// finds no era.
#include "lunisolar/lunisolar.h"

#include "platform/fatal.h"

DayNumber era_lookup(char* name, int32_t, int16_t, int16_t) {
  fatal("%s: 該当する年号はありません\n", name);
}
