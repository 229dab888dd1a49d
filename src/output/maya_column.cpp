// The Maya column: long count, tzolkin, lord of the night and haab.
#include <cstring>

#include "calendar/calendar.h"
#include "input/input.h"
#include "output/output.h"

namespace {

// Numeral k of mnsym: the two characters at position 2k (fewer if the
// setting is shorter).
struct Numeral {
  char text[3] = {};
  explicit Numeral(int32_t k) {
    const size_t length = strnlen(settings.mnsym, kFormatSlot - 1);
    size_t n = 0;
    for (size_t pos = 2 * static_cast<size_t>(k); n < 2 && pos < length; ++pos) text[n++] = settings.mnsym[pos];
  }
};

void print_format(int entry) { outf(settings.mfmt[entry]); }

}  // namespace

void maya_column(DayNumber day) {
  // Digits to show: the low 16 bits of umv; above 8 (the default -1) they
  // become 5 and the setting stays negative, i.e. not chosen by the user.
  const uint32_t word = static_cast<uint32_t>(settings.umv);
  uint32_t digits = word & 0xFFFF;
  if (digits > 8) {
    digits = 5;
    settings.umv = static_cast<int32_t>((word & 0xFFFF0000u) | digits);
  }
  const bool long_form = column_modes.per_line != 0;
  if (long_form) {
    print_format(kMayaTitleLong);
  } else if (digits <= 5) {
    print_format(kMayaTitleShort);
  }
  // Before the hour of mepoch[7] the tzolkin and the lord still show the
  // previous day.
  const bool previous = static_cast<int8_t>(time_of_day.hour) < setting_byte(settings.mepoch[kMayaNamesHour], 0);
  // The settings block is packed: its fields are read by value.
  const int32_t correlation = settings.mepoch[kMayaCorrelation];
  const MayaCycles cycles =
      maya_cycles(correlation, settings.mepoch[kTzolkinNumberOffset], settings.mepoch[kTzolkinNameOffset], settings.mepoch[kLordOffset], settings.mepoch[kHaabOffset]);
  const MayaDate date = day_to_maya(day, correlation, static_cast<int>(digits), cycles, previous);

  // The top place: in the short form with the whole count above it.
  if (long_form) {
    outf(settings.mfmt[kMayaPlace], Numeral(date.places[0]).text);
  } else {
    outf(settings.mfmt[kMayaTopPlace], date.top, Numeral(date.places[0]).text);
  }
  for (int k = 1; k < date.count; ++k) outf(settings.mfmt[kMayaPlace], Numeral(date.places[k]).text);

  outf(settings.mfmt[long_form ? kTzolkinLong : kTzolkinShort], Numeral(date.number + 1).text, settings.tzo[date.name]);
  outf(settings.mfmt[long_form ? kLordLong : kLordShort], date.lord + 1);
  outf(settings.mfmt[long_form ? kHaabLong : kHaabShort], Numeral(date.haab % 20).text, settings.haa[date.haab / 20]);
}
