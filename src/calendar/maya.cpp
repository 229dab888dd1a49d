// The Maya calendar: day numbers of typed long counts, and the Maya date
// of a day.
#include "calendar/calendar.h"
#include "calendar/wrap.h"

using cal::add;
using cal::mul;

// Places run from the highest down to the kin, and only the step that takes in the second-last
// place multiplies by 18. So 9.12.11.5.18 folds through 192, 3851 and 69323 to 1386478 days after
// the correlation.
DayNumber maya_numbers_to_day(const int32_t* numbers, int count, DayNumber correlation) {
  // With no places the result is the correlation day itself.
  if (numbers == nullptr || count < 0) count = 0;
  int32_t v = 0;
  for (int i = 0; i < count; ++i) v = add(mul(v, i == count - 2 ? 18 : 20), numbers[i]);
  return add(v, correlation);
}

DayNumber maya_lettered_to_day(int32_t baktun, int32_t katun, int32_t tun, int32_t uinal, int32_t kin,
                               DayNumber correlation) {
  int32_t v = add(mul(baktun, 144000), mul(katun, 7200));
  v = add(add(v, mul(tun, 360)), add(mul(uinal, 20), kin));
  return add(v, correlation);
}

MayaDate day_to_maya(DayNumber day, int32_t correlation, int count, const MayaCycles& cycles,
                     bool previous_names) {
  MayaDate date = {};
  date.count = count < 1 ? 1 : count > kMayaMaxPlaces ? kMayaMaxPlaces : count;
  int32_t a = cal::sub(day, correlation);
  int32_t sum = 0;
  // From the kin up: the place k from the bottom (k = 1 is the kin).
  for (int k = 1; k <= date.count; ++k) {
    // The top test comes first, so with two places the upper one cycles by 13, not 18.
    const int32_t radix = k >= date.count ? 13 : k == 2 ? 18 : 20;
    // Kept before the reduction by 13, so whole cycles of the top place, and a negative count,
    // still show here.
    if (k == date.count) date.top = a;
    const QuotRem qr = floor_divmod(a, radix);
    sum = add(sum, qr.rem);
    date.places[date.count - k] = qr.rem;
    a = qr.quot;
  }
  // The remainders are never negative, so a zero sum means every place is zero, and the top then
  // reads 13.
  if (sum == 0) date.places[0] = 13;
  date.haab = cycles.haab.position(day);
  // The haab above stays with the day itself; only the number, name and lord can step back.
  const DayNumber named = previous_names ? cal::sub(day, 1) : day;
  date.number = cycles.number.position(named);
  date.name = cycles.name.position(named);
  date.lord = cycles.lord.position(named);
  return date;
}
