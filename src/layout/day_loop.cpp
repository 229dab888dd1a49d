// The steps of a day of the repeat that both day loops take alike.
#include "layout/day_loop.h"

#include "platform/fatal.h"

void beyond_day_numbers() { fatal("日付が範囲外です\n"); }
