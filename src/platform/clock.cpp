// The system clock: the local date and time of day, and the name of the
// zone local time is kept in.
#include <cstdio>
#include <cstdlib>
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

void clock_zone_text(char* out, size_t cap) {
  if (cap == 0) return;
  // localtime_r need not look at the zone again; tzset makes it read the
  // zone as the environment now gives it.
  tzset();
  const time_t t = time(nullptr);
  struct tm tm;
  const bool local = localtime_r(&t, &tm) != nullptr;
  const char* zone = local ? tm.tm_zone : nullptr;
  size_t n = 0;
  // Only shown: anything but a printable ASCII character becomes '?'.
  for (; zone != nullptr && zone[n] != '\0' && n + 1 < cap; ++n) {
    const char c = zone[n];
    out[n] = c > ' ' && c < 0x7F ? c : '?';
  }
  out[n] = '\0';
  if (n == 0) {
    // A zone without a name is shown by its offset from UTC.
    const long offset = local ? tm.tm_gmtoff / 60 : 0;
    const long minutes = offset < 0 ? -offset : offset;
    snprintf(out, cap, "%c%02ld%02ld", offset < 0 ? '-' : '+', minutes / 60 % 100, minutes % 60);
  }
}

const char* clock_zone_name() {
  static char name[16];
  static bool known = false;
  if (!known) {
    known = true;
    clock_zone_text(name, sizeof name);
  }
  return name;
}
