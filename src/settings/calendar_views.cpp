// What the calendar core reads of the settings, and how its faults end the
// run: the core computes with records and numbers handed to it, and the
// settings that hold them are kept here.
#include <cstring>

#include "calendar/calendar.h"
#include "platform/fatal.h"
#include "text/sjis.h"
#include "settings/settings.h"
#include "settings/solar_views.h"

namespace {

// The block is packed: its numbers are read by value, never through a
// pointer of their own type.
int32_t correction_day() { return settings.ten[kCorrectionBefore]; }

}  // namespace

const SolarContext settings_solar_context = {correction_day, &settings.calendars[kCalI]};

void calendar_fault(CalendarFault fault, const char* title) {
  switch (fault) {
    case CalendarFault::kModulus: fatal("法は自然数でなければなりません\n");
    case CalendarFault::kNotMeanSolar: fatal("平気太陽暦以外は使えません\n");
    case CalendarFault::kNoLastDay: fatal("%sに終了日はありません\n", title);
    case CalendarFault::kNoFirstDay: fatal("%sに開始日はありません\n", title);
  }
  fatal("法は自然数でなければなりません\n");
}

WesternList western_list() {
  WesternList list = {};
  list.fallback = &settings.calendars[kCalG];
  list.fallback_letter = 'G';
  const size_t count = strnlen(settings.west, kNameSlot - 1);
  for (size_t i = 0; i < count && list.count < kWesternMax; ++i) {
    const int letter = static_cast<unsigned char>(settings.west[i]);
    const SolarCalendar* rec = calendar_record(letter);
    if (rec == nullptr) continue;
    list.records[list.count] = rec;
    list.letters[list.count] = static_cast<uint8_t>(ascii_upper(letter));
    ++list.count;
  }
  return list;
}

EasterRule easter_rule(int letter) {
  const bool gregorian = letter == 'R';
  return {&settings.calendars[gregorian ? kCalG : kCalJ], gregorian, settings.dRv, settings.DRv};
}
