// The day-count column (letter B) and the difference column (letter R).
//
// Neither is built yet: the day count leaves an empty text for a caller's
// buffer and prints nothing otherwise; the difference column prints nothing.
#include "output/output.h"

void day_count_text(char* buffer, size_t cap, DayNumber, DayNumber) {
  if (buffer != nullptr && cap > 0) buffer[0] = '\0';
}

void difference_column(DayNumber) {}
