// Paging of the output by year, month or day, and the timed pause.
#include "output/output.h"
#include "platform/platform.h"

uint8_t page_unit = 0;
int32_t pages_left = 0;
int32_t page_key = kNone;
int32_t pause_seconds = 0;
int16_t current_month = 0;

void track_page(int32_t year, int16_t month, int16_t day_value) {
  if (!column_tracking) return;
  current_month = month;
  switch (page_unit) {
    case 'Y': page_key = year; break;
    case 'M': page_key = month; break;
    case 'D': page_key = day_value; break;
    default: break;
  }
}

namespace {
uint8_t last_second = 60;  // seconds of the clock last seen; 60: none yet
}  // namespace

// Page changes, headings and the page limit are not handled yet: every line
// passes on unchanged.
void page_check(const char*) {}

int16_t wait_key() {
  // Each round ends when the clock's seconds change, so a pause of n
  // seconds lasts between n - 1 and n seconds; any key ends it at once.
  int32_t i = 0;
  // What has been printed stays visible during the pause; one key ends it
  // (no Enter, no echo), and what was typed after it is dropped.
  if (pause_seconds <= 0) return 0;
  out_flush();
  pause_terminal(true);
  while (i < pause_seconds) {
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
