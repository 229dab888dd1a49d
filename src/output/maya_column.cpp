// The Maya column: long count, tzolkin, lord of the night and haab.
#include <cstring>

#include "calendar/calendar.h"
#include "input/input.h"
#include "output/output.h"

namespace {

// Numeral k of mnsym (length bytes long): the two characters at position
// 2k (fewer if the setting is shorter).
void numeral(char (&text)[3], int32_t k, size_t length) {
  size_t n = 0;
  for (size_t pos = 2 * static_cast<size_t>(k); n < 2 && pos < length; ++pos) text[n++] = settings.mnsym[pos];
  text[n] = '\0';
}

}  // namespace

void maya_day(DayNumber day, MayaDay& out) {
  // Digits to show: the low 16 bits of umv; above 8 (the default -1) they
  // become 5 and the setting stays negative, i.e. not chosen by the user.
  const uint32_t word = static_cast<uint32_t>(settings.umv);
  uint32_t digits = word & 0xFFFF;
  if (digits > 8) {
    digits = 5;
    settings.umv = static_cast<int32_t>((word & 0xFFFF0000u) | digits);
  }
  out.long_form = column_modes.per_line != 0;
  out.title = out.long_form || digits <= 5;
  // Before the hour of mepoch[7] the tzolkin and the lord still show the
  // previous day.
  const bool previous = static_cast<int8_t>(time_of_day.hour) < setting_byte(settings.mepoch[kMayaNamesHour], 0);
  // The settings block is packed: its fields are read by value.
  const int32_t correlation = settings.mepoch[kMayaCorrelation];
  const MayaCycles cycles =
      maya_cycles(correlation, settings.mepoch[kTzolkinNumberOffset], settings.mepoch[kTzolkinNameOffset], settings.mepoch[kLordOffset], settings.mepoch[kHaabOffset]);
  out.date = day_to_maya(day, correlation, static_cast<int>(digits), cycles, previous);
  const size_t length = strnlen(settings.mnsym, kFormatSlot - 1);
  for (int k = 0; k < out.date.count; ++k) numeral(out.place[k], out.date.places[k], length);
  numeral(out.tzolkin, out.date.number + 1, length);
  numeral(out.haab, out.date.haab % 20, length);
}

void maya_column(DayNumber day) {
  MayaDay d;
  maya_day(day, d);
  maya_lines(d, [](const LineModel& m) { print_line_model(m); });
}
