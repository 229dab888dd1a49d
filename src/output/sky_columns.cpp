// The sky columns: the Moon (layout letter L) and the Sun (E) of the place
// of the settings. The positions of a run of days are kept as the nodes of
// src/calendar/sky/sky_events.h (one new position of each body a day) and the
// last new moon carried from the phases of the days before, so a day
// computes little more than its events; the day's results are kept for the
// next letter of the same day.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "calendar/almanac/almanac.h"
#include "calendar/sky/sky_events.h"
#include "output/output.h"
#include "output/records.h"
#include "platform/fatal.h"
#include "text/format.h"

namespace {

astro::SkyNodes nodes = {};
astro::NewMoonSpan moon_span = {0, 0, 0};
astro::MoonAgeCarry age_carry = {};

// The Moon of a JST day: its phase and its age at noon.
struct MoonDay {
  bool valid;
  DayNumber day;
  astro::DayPhase phase;
  int age_tenths;
};
MoonDay moon_day = {};

// The events of a body on a day of a place.
struct PlaceDay {
  bool valid;
  DayNumber day;
  int32_t lat, lon, height, tz;
  astro::BodyEvents events;
};
PlaceDay sun_day = {}, moon_place_day = {};

// The sky is computed for the years of the almanac: far from them the
// model of Delta T alone moves the times by hours. A day outside prints
// nothing in these columns; the first such day of a run says so.
bool in_sky_years(DayNumber day) {
  static const DayNumber first = gregorian_day(kAlmanacFirstYear, 1, 1);
  static const DayNumber last = gregorian_day(kAlmanacLastYear, 12, 31);
  if (first <= day && day <= last) return true;
  static bool told = false;
  if (!told) {
    told = true;
    warn("月と太陽は %d 年から %d 年までです\n", kAlmanacFirstYear, kAlmanacLastYear);
  }
  return false;
}

// The place of the settings is a place on the Earth: a latitude within 90
// degrees, a longitude within 180, a height from 0 to 10,000 m and a civil
// time within 14 hours of UT (a resource file may set any numbers). Other
// values print nothing in these columns, and the first such day says so.
bool place_is_sound() {
  const bool sound = settings.plat >= -90000000 && settings.plat <= 90000000 && settings.plon >= -180000000 &&
                     settings.plon <= 180000000 && settings.phgt >= 0 && settings.phgt <= 10000 &&
                     settings.ptz >= -14 * 60 && settings.ptz <= 14 * 60;
  static bool told = false;
  if (!sound && !told) {
    told = true;
    warn("地点の設定が範囲外です: plat %d plon %d phgt %d ptz %d\n", settings.plat, settings.plon, settings.phgt,
         settings.ptz);
  }
  return sound;
}

astro::SkyPlace settings_place() {
  return astro::SkyPlace{settings.plat / 1e6, settings.plon / 1e6, static_cast<double>(settings.phgt), settings.ptz};
}

// with_latitude: the Moon's rise and set follow, which read its latitude
// from the same nodes.
const MoonDay& moon_of(DayNumber day, bool with_latitude) {
  if (moon_day.valid && moon_day.day == day) return moon_day;
  astro::sky_nodes_for(nodes, day, with_latitude);
  moon_day.valid = true;
  moon_day.day = day;
  moon_day.phase = astro::phase_of_jst_day(&nodes, day);
  // Tenths of a day, rounded half up.
  moon_day.age_tenths = static_cast<int>(
      std::floor(astro::run_moon_age(&nodes, day, moon_day.phase, age_carry, moon_span) * 10.0 + 0.5));
  return moon_day;
}

const astro::BodyEvents& events_of(PlaceDay& memo, DayNumber day, astro::SkyBody body) {
  if (memo.valid && memo.day == day && memo.lat == settings.plat && memo.lon == settings.plon &&
      memo.height == settings.phgt && memo.tz == settings.ptz)
    return memo.events;
  if (body == astro::SkyBody::sun) {
    astro::sky_sun_nodes_for(nodes, day);
  } else {
    astro::sky_nodes_for(nodes, day);
  }
  memo.valid = true;
  memo.day = day;
  memo.lat = settings.plat;
  memo.lon = settings.plon;
  memo.height = settings.phgt;
  memo.tz = settings.ptz;
  memo.events = astro::body_events(&nodes, settings_place(), day, body);
  return memo.events;
}

// The time of an event in the place's zone ("6:51"), or the text for one
// that does not happen.
struct TimeText {
  char text[kFormatSlot];
};
// The texts of the minutes of the day as the time format last made them,
// each with the settings epoch it was made under: a run of days shows the
// same few hundred minutes again and again.
constexpr size_t kMinuteText = 8;
struct MinuteTexts {
  char text[1440][kMinuteText];
  uint32_t version[1440];  // settings_epoch + 1 when made; 0: not made
};
MinuteTexts minute_texts = {};

TimeText time_text(double instant, int32_t utc_offset_minutes) {
  TimeText t;
  if (std::isnan(instant)) {
    copy_text(t.text, sizeof t.text, settings.skyt[kSkyNoEvent]);
    return t;
  }
  const int m = astro::day_minute(instant, utc_offset_minutes).minute;
  if (minute_texts.version[m] == settings_epoch + 1) {
    memcpy(t.text, minute_texts.text[m], kMinuteText);
    return t;
  }
  const size_t n = sky_time_text(t.text, sizeof t.text, settings.skyt[kSkyTime], m);
  // Only a text that fits is kept (the format is the user's).
  if (n < kMinuteText) {
    memcpy(minute_texts.text[m], t.text, n + 1);
    minute_texts.version[m] = settings_epoch + 1;
  }
  return t;
}

}  // namespace

void moon_column(int letter, DayNumber day) {
  if (!in_sky_years(day)) return;
  const bool long_form = column_modes.per_line != 0;
  const MoonDay& m = moon_of(day, letter == 'L' && long_form);
  const bool has_phase = m.phase.quarter >= 0;
  if (letter == 'l' && !has_phase) return;
  char phase[kFormatSlot] = "";
  if (has_phase) {
    const TimeText t = time_text(m.phase.instant, 540);
    format_text(phase, sizeof phase, settings.lfmt[long_form ? kMoonPhaseLong : kMoonPhaseShort],
                settings.lphase[m.phase.quarter], t.text);
  }
  print_line_model(moon_age_line(m.age_tenths, phase));
  if (letter == 'L' && long_form && place_is_sound()) {
    const astro::BodyEvents& e = events_of(moon_place_day, day, astro::SkyBody::moon);
    const int32_t tz = settings.ptz;
    print_line_model(moon_events_line(time_text(e.rise, tz).text, time_text(e.transit, tz).text,
                                      time_text(e.set, tz).text));
  }
}

namespace {

// The Sun of a day at the place, as its column and its records show it:
// false when the letter shows nothing that day.
struct SunDay {
  const astro::BodyEvents* events;
  const char* note;  // polar day or night, or ""
  TimeText rise, transit, set;
};
bool sun_of(int letter, DayNumber day, SunDay& out) {
  if (!in_sky_years(day) || !place_is_sound()) return false;
  const astro::BodyEvents& e = events_of(sun_day, day, astro::SkyBody::sun);
  const bool polar = std::isnan(e.rise) && std::isnan(e.set);
  if (letter == 'e' && polar) return false;
  out.events = &e;
  out.note = polar ? settings.skyt[e.up ? kSkyPolarDay : kSkyPolarNight] : "";
  const int32_t tz = settings.ptz;
  out.rise = time_text(e.rise, tz);
  out.transit = time_text(e.transit, tz);
  out.set = time_text(e.set, tz);
  return true;
}

}  // namespace

void sun_column(int letter, DayNumber day) {
  SunDay s;
  if (!sun_of(letter, day, s)) return;
  print_line_model(sun_line(s.rise.text, s.transit.text, s.set.text, s.note));
}

// The compact text of a column without the blanks and the column's letter
// that begin it (" L 月齢 12.1" names the record "月齢 12.1").
static const char* without_marker(const char* text, char letter) {
  while (*text == ' ') ++text;
  if (text[0] == letter && text[1] == ' ') text += 2;
  while (*text == ' ') ++text;
  return text;
}

// The records of the sky columns, from the same day's results as their
// text: a phase with its instant (l only on a phase day, L on every day,
// with the 月齢 on the others), and the Sun's three times at the place.
void moon_records(int letter, DayNumber day, DayRecords& out) {
  if (!in_sky_years(day)) return;
  const MoonDay& m = moon_of(day, false);
  char age[16];
  snprintf(age, sizeof age, "%d.%d", m.age_tenths / 10, m.age_tenths % 10);
  Record* r = nullptr;
  if (m.phase.quarter >= 0) {
    const char* name = settings.lphase[m.phase.quarter];
    r = add_record(out, kKindMoonPhase, name);
    if (r == nullptr) return;
    const int minute = astro::day_minute(m.phase.instant, 540).minute;
    r->minute = static_cast<int16_t>(minute);
    if (record_summaries())
      format_text(r->summary, sizeof r->summary, settings.xfmt[kSummaryTermOfTheDay], name, minute / 60, minute % 60);
    snprintf(r->item, sizeof r->item, "phase%d", m.phase.quarter);
  } else {
    if (letter != 'L') return;
    char name[kRecordText];
    format_text(name, sizeof name, settings.lfmt[kMoonAgeShort], m.age_tenths / 10, m.age_tenths % 10, "");
    r = add_record(out, kKindMoonAge, without_marker(name, 'L'));
    if (r == nullptr) return;
    copy_text(r->item, sizeof r->item, "age");
  }
  add_text_field(r, "moon_age", age);
}

void sun_records(int letter, DayNumber day, DayRecords& out) {
  SunDay s;
  if (!sun_of(letter, day, s)) return;
  char name[kRecordNameSize];
  format_text(name, sizeof name, settings.efmt[kSunShort], s.rise.text, s.transit.text, s.set.text, s.note);
  Record* r = add_record(out, kKindSun, without_marker(name, 'E'));
  if (r == nullptr) return;
  copy_text(r->item, sizeof r->item, "sun");
  // An event that does not happen is an empty field, whatever its text.
  const astro::BodyEvents& e = *s.events;
  add_text_field(r, "sunrise", std::isnan(e.rise) ? "" : s.rise.text);
  add_text_field(r, "transit", std::isnan(e.transit) ? "" : s.transit.text);
  add_text_field(r, "sunset", std::isnan(e.set) ? "" : s.set.text);
  add_text_field(r, "place", settings.place);
}
