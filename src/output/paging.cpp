// Paging of the output by year, month or day, and the timed pause.
#include <cstring>

#include "output/output.h"
#include "output/output_stages.h"
#include "output/records.h"
#include "text/format.h"
#include "platform/platform.h"
#include "settings/solar_views.h"

// Within the day loop only the first tracked column of a day moves the
// page (key_once_a_day): a layout of several calendars would otherwise
// change pages between its columns (the Islamic month after the Gregorian
// one) on every day.
PagingState paging;
namespace {
bool key_of_the_day = false;
}  // namespace

bool page_day_begins() {
  const bool tracked = key_of_the_day;
  paging.key_once_a_day = true;
  key_of_the_day = false;
  return tracked;
}

namespace {

void set_key(int32_t year, int16_t month, int16_t day_value) {
  switch (paging.unit) {
    case 'Y':
      paging.key = year;
      paging.context = 0;
      break;
    case 'M':
      paging.key = month;
      paging.context = year;
      break;
    case 'D':
      paging.key = day_value;
      paging.context = int64_t{year} * 65536 + static_cast<uint16_t>(month);
      break;
    default: break;
  }
}

SolarDate gregorian_date(DayNumber day) { return day_to_solar(day, calendar_at(kCalG), kNoHour); }

}  // namespace

void track_page_key(int32_t year, int16_t month, int16_t day_value) {
  if (!column_modes.tracking) return;
  if (paging.key_once_a_day && key_of_the_day) return;
  key_of_the_day = true;
  set_key(year, month, day_value);
}

void track_page(int32_t year, int16_t month, int16_t day_value) {
  if (!column_modes.tracking) return;
  paging.current_month = month;
  track_page_key(year, month, day_value);
}

std::optional<int32_t> gregorian_column_step(DayNumber day, RepeatStep step) {
  const bool by_date = step.unit == 'M' || step.unit == 'Y';
  if (!by_date && !column_modes.tracking) return std::nullopt;
  const SolarDate date = gregorian_date(day);
  track_page_key(date.year, date.month, static_cast<int16_t>(date.mday * 256));
  if (!by_date) return std::nullopt;
  return solar_step(calendar_at(kCalG), day, date, step, kNoHour);
}

void page_by_gregorian(DayNumber day) {
  const SolarDate date = gregorian_date(day);
  set_key(date.year, date.month, static_cast<int16_t>(date.mday * 256));
}

void page_only_by_gregorian(DayNumber day) {
  page_by_gregorian(day);
  key_of_the_day = true;
}

namespace {
uint8_t last_second = 60;  // seconds of the clock last seen; 60: none yet
}  // namespace

int8_t form_param(int k) { return setting_byte(k < 4 ? settings.dCv : settings.DCv, k % 4); }

const char* line_from(const char* line, int position) {
  if (position < 0 || static_cast<size_t>(position) > strlen(line)) return "";
  return line + position;
}

void print_direct(const char* format, const char* text, const char* text2) {
  char out[1024];
  const size_t n = text2 != nullptr  ? format_text(out, sizeof out, format, text, text2)
                   : text != nullptr ? format_text(out, sizeof out, format, text)
                                     : format_text(out, sizeof out, format);
  out_write(out, n);
}

void print_text(const char* sjis, size_t n) { out_write(sjis, n); }

namespace {

bool on_last_page() { return paging.key == paging.last_key && paging.context == paging.last_context; }

[[noreturn]] void past_the_page_limit() {
  // Records have no page breaks: the run just ends.
  if (!record_run) out_write("\n", 1);
  program_exit(0);
}

// A page that has begun on some day and that no line has come to yet.
struct OpenPage {
  bool open = false;
  int32_t key = 0;
  int64_t context = 0;
};
OpenPage open_page;

}  // namespace

// A new page begins with a line whose page key differs from the previous
// line's: the page limit is checked, then the heading (with a pause before
// every heading but the first) is printed ahead of the line.
void page_check(const char* line) {
  if (on_last_page()) return;
  form_month = kNoFormMonth;
  if (paging.pages_left <= 0) past_the_page_limit();
  --paging.pages_left;
  if (settings.formf[kFormPageHeading][0] != '\0' && !record_run) {
    print_direct(settings.forms[kFormPageName]);
    if (paging.last_key != kNone) wait_key();
    print_direct(settings.formf[kFormPageHeading], line_from(line, form_param(7)));
  }
  paging.last_key = paging.key;
  paging.last_context = paging.context;
}

void page_day_ends() {
  // A line left open is checked when it is complete.
  if (on_last_page() || output_pending()) return;
  // The day ends on a page that no line has begun. A page before it that
  // no line came to has gone by: it counts, without a heading.
  if (open_page.open && (open_page.key != paging.last_key || open_page.context != paging.last_context) &&
      (open_page.key != paging.key || open_page.context != paging.context)) {
    --paging.pages_left;
    paging.last_key = open_page.key;
    paging.last_context = open_page.context;
  }
  // Past the limit every later line would end the run: it ends now.
  if (paging.pages_left <= 0) past_the_page_limit();
  open_page = {true, paging.key, paging.context};
}

int16_t wait_key() {
  // Each round ends when the clock's seconds change, so a pause of n
  // seconds lasts between n - 1 and n seconds; any key ends it at once.
  int32_t i = 0;
  // What has been printed stays visible during the pause; one key ends it
  // (no Enter, no echo), and what was typed after it is dropped.
  if (paging.pause_seconds <= 0) return 0;
  out_flush();
  pause_terminal(true);
  while (i < paging.pause_seconds) {
    ClockTime now;
    do {
      if (key_waiting()) {
        const int key = read_key();
        pause_terminal(false);
        return static_cast<int16_t>(key);
      }
      now = clock_time();
      if (now.second == last_second) idle_wait(20);
    } while (now.second == last_second);
    last_second = now.second;
    ++i;
  }
  pause_terminal(false);
  return static_cast<int16_t>(i);
}
