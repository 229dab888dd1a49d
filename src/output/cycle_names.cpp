// The names of a day's cycles as the columns append them: a name of a
// cycle's table followed by a blank, and the sexagenary stem and branch.
// The date line and the day-count column both use them.
#include "calendar/calendar.h"
#include "output/output.h"

void append_cycle_name(char* buffer, size_t cap, const NameSlot* table, int32_t index, int16_t n) {
  int32_t slot;
  if (n == 1) {
    slot = static_cast<int16_t>(static_cast<uint32_t>(index) & 0xFFFF);
  } else {
    slot = floor_divmod(index, n).rem;
  }
  // A negative direct slot names nothing: only the blank is appended.
  if (slot >= 0) append_text(buffer, cap, table[slot]);
  append_text(buffer, cap, " ");
}

void append_stem_branch(char* buffer, size_t cap, int32_t stem, int32_t branch) {
  append_text(buffer, cap, settings.kan[stem]);
  append_cycle_name(buffer, cap, settings.shi, branch, 12);
}

void append_day_stem_branch(char* buffer, size_t cap, DayNumber day) {
  append_stem_branch(buffer, cap, cycles::kDayStem.position(day), cycles::kDayBranch.position(day));
}
