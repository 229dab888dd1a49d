// The Maya long count: day numbers of typed long counts.
#include "calendar/calendar.h"
#include "calendar/wrap.h"

using cal::add;
using cal::mul;

DayNumber maya_numbers_to_day(const int32_t* numbers, int count) {
  if (numbers == nullptr || count < 0) count = 0;
  if (count >= 6 && settings.umv < 0) settings.umv = count;
  int32_t v = 0;
  for (int i = 0; i < count; ++i) v = add(mul(v, i == count - 2 ? 18 : 20), numbers[i]);
  return add(v, settings.mepoch[2]);
}

DayNumber maya_lettered_to_day(int32_t baktun, int32_t katun, int32_t tun, int32_t uinal,
                               int32_t kin) {
  int32_t v = add(mul(baktun, 144000), mul(katun, 7200));
  v = add(add(v, mul(tun, 360)), add(mul(uinal, 20), kin));
  return add(v, settings.mepoch[2]);
}
