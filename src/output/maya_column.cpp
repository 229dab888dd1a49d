// The Maya column: long count, tzolkin, lord of the night and haab.
#include <cstring>

#include "calendar/calendar.h"
#include "calendar/wrap.h"
#include "input/input.h"
#include "output/output.h"

namespace {

using cal::add;
using cal::mul;
using cal::sub;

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

// Prints the long count from the top digit down; depth 1 is the kin.
void long_count(int32_t a, int depth, int32_t sum, uint32_t digits, bool long_form) {
  const int32_t radix = static_cast<uint32_t>(depth) >= digits ? 13 : depth == 2 ? 18 : 20;
  const QuotRem qr = floor_divmod(a, radix);
  sum = add(sum, qr.rem);
  int32_t digit = qr.rem;
  if (radix != 13) {
    long_count(qr.quot, depth + 1, sum, digits, long_form);
  } else if (sum == 0) {
    digit = 13;  // 13.0.0.0.0 and the correlation day itself
  }
  if (radix == 13 && !long_form) {
    outf(settings.mfmt[3], a, Numeral(digit).text);
  } else {
    outf(settings.mfmt[2], Numeral(digit).text);
  }
}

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
  const bool long_form = per_line != 0;
  if (long_form) {
    print_format(0);
  } else if (digits <= 5) {
    print_format(1);
  }
  int32_t a = sub(day, settings.mepoch[2]);
  long_count(a, 1, 0, digits, long_form);

  const int32_t haab = floor_divmod(add(a, settings.mepoch[6]), 365).rem;
  // Before the hour of mepoch[7] the tzolkin and the lord still show the
  // previous day.
  if (static_cast<int8_t>(time_of_day.hour) < setting_byte(settings.mepoch[7], 0)) a = sub(a, 1);
  const int32_t name = floor_divmod(add(a, settings.mepoch[4]), 20).rem;
  const int32_t number = floor_divmod(add(a, settings.mepoch[3]), 13).rem;
  outf(settings.mfmt[long_form ? 4 : 5], Numeral(number + 1).text,
       settings.tzo[name]);
  const int32_t lord = floor_divmod(add(a, settings.mepoch[5]), 9).rem;
  outf(settings.mfmt[long_form ? 6 : 7], lord + 1);
  outf(settings.mfmt[long_form ? 8 : 9], Numeral(haab % 20).text,
       settings.haa[haab / 20]);
}
