// The system clock: the local date and time of day.
#include <cstring>
#include <ctime>

#include "platform/platform.h"

namespace {
struct tm local_now() {
  time_t t = time(nullptr);
  struct tm tm;
  if (localtime_r(&t, &tm) == nullptr) memset(&tm, 0, sizeof tm);
  return tm;
}
}  // namespace

ClockDate clock_date() {
  struct tm tm = local_now();
  return ClockDate{static_cast<int32_t>(tm.tm_year + 1900), static_cast<int16_t>(tm.tm_mon + 1),
                   static_cast<int16_t>(tm.tm_mday)};
}

void clock_utc_stamp(char* out, size_t cap) {
  time_t t = time(nullptr);
  struct tm tm;
  if (gmtime_r(&t, &tm) == nullptr) memset(&tm, 0, sizeof tm);
  if (strftime(out, cap, "%Y%m%dT%H%M%SZ", &tm) == 0 && cap > 0) out[0] = '\0';
}

ClockTime clock_time() {
  struct tm tm = local_now();
  // A leap second (60) is shown as 59.
  int sec = tm.tm_sec > 59 ? 59 : tm.tm_sec;
  return ClockTime{static_cast<uint8_t>(tm.tm_hour), static_cast<uint8_t>(tm.tm_min),
                   static_cast<uint8_t>(sec)};
}
