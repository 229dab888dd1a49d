// The walk of a day's text: directives, literal characters and layout
// letters, read and printed one after the other through the line pipeline.
// It is the reference printer of the day; the compiled day
// (compiled_day.cpp) prints the same bytes faster where it can.
#include <cstring>

#include "input/input.h"
#include "layout/layout.h"
#include "output/output.h"
#include "platform/fatal.h"
#include "text/sjis.h"

RepeatState repeat_state;
WalkHooks walk_hooks;
int32_t walk_step_days = 30;

const char kNoPeriod[] = "レイアウト中に'.'がありません\n";

int16_t frame_count(const char*& cursor) {
  int16_t n;
  if (is_digit(static_cast<unsigned char>(*cursor))) {
    n = static_cast<int16_t>(parse_long(cursor));
  } else {
    n = column_modes.per_line ? static_cast<int16_t>(settings.rv) : 1;
  }
  while (is_digit(static_cast<unsigned char>(*cursor))) ++cursor;
  return n;
}

namespace {

// A frame character: printed count times, then the line's end when one
// column goes on each line.
void emit(char c, const char*& cursor) {
  outc_repeat(static_cast<unsigned char>(c), frame_count(cursor));
  if (column_modes.per_line) outc('\n');
}

// The repeat step the last column that offers one gave, kept from day to
// day: with column tracking on, each later letter takes it for the step.
int32_t calendar_step = 30;

}  // namespace

// Walks one day's text: directives, literal characters and layout letters.
void walk_text(const char* text, DayNumber day) {
  const char* p = text;
  while (*p) {
    const char c = *p;
    if (c == 0x1B) {
      const char* q = p;
      while (*q && !(q != p && is_letter(static_cast<unsigned char>(*q)))) outc(static_cast<unsigned char>(*q++));
      if (*q == '\0') return;
      outc(static_cast<unsigned char>(*q));
      p = q + 1;
      continue;
    }
    if (c == '!' || c == '?') {
      if (c == '?') walk_hooks.banner();
      column_modes.tracking = !column_modes.tracking;
      ++p;
      continue;
    }
    if (c == '+') {
      const char* period = strchr(p, '.');
      if (period == nullptr) fatal(kNoPeriod);
      char word[80];
      copy_text(word, sizeof word, p, static_cast<size_t>(period - p));
      walk_hooks.apply_word(word);
      p = period + 1;
      continue;
    }
    if (c == '\\') {
      if (p[1] == '\0') return;
      p += 2;
      emit(p[-1], p);
      continue;
    }
    if (c == ':') {
      ++p;
      emit('=', p);
      continue;
    }
    if (const Rendered r = render_letter(p, day, {repeat_state.unit, repeat_state.count})) {
      if (r.step) calendar_step = *r.step;
      if (column_modes.tracking) walk_step_days = calendar_step;
      ++p;
      while (is_digit(static_cast<unsigned char>(*p))) ++p;
      continue;
    }
    ++p;
    emit(c, p);
  }
}
