// The walk of a day's text: directives, literal characters and layout
// letters, read (layout_text.h) and printed one after the other through the
// line pipeline.
// It is the reference printer of the day; the compiled day
// (compiled_day.cpp) prints the same bytes faster where it can.
#include <cstring>

#include "input/input.h"
#include "layout/layout.h"
#include "layout/layout_text.h"
#include "output/output.h"
#include "platform/fatal.h"
#include "text/sjis.h"

RepeatState repeat_state;
WalkHooks walk_hooks;
int32_t walk_step_days = 30;

const char kNoPeriod[] = "レイアウト中に'.'がありません\n";

int16_t frame_count(const char* digits) {
  if (is_digit(static_cast<unsigned char>(*digits))) return static_cast<int16_t>(parse_long(digits));
  return column_modes.per_line ? static_cast<int16_t>(settings.rv) : 1;
}

namespace {

// A repeated character: printed count times (its digits at count), then
// the line's end when one column goes on each line.
void emit(char c, const char* count) {
  outc_repeat(static_cast<unsigned char>(c), frame_count(count));
  if (column_modes.per_line) outc('\n');
}

// The repeat step the last column that offers one gave, kept from day to
// day: with column tracking on, each later letter takes it for the step.
int32_t calendar_step = 30;

}  // namespace

// Walks one day's text: directives, literal characters and layout letters.
void walk_text(const char* text, DayNumber day) {
  for (LayoutReader r(text); r.next();) {
    if (r.piece == LayoutPiece::kLetter) [[likely]] {
      const Rendered rendered = render_letter(r.at, day, {repeat_state.unit, repeat_state.count});
      if (rendered.step) calendar_step = *rendered.step;
      if (column_modes.tracking) walk_step_days = calendar_step;
      continue;
    }
    switch (r.piece) {
      case LayoutPiece::kEscape:
        for (const char* q = r.at; q != r.end; ++q) outc(static_cast<unsigned char>(*q));
        break;
      case LayoutPiece::kSwitch:
        if (*r.at == '?') walk_hooks.banner();
        column_modes.tracking = !column_modes.tracking;
        break;
      case LayoutPiece::kWord: {
        if (r.cut) fatal(kNoPeriod);
        char word[80];
        copy_text(word, sizeof word, r.at, static_cast<size_t>(r.end - 1 - r.at));
        walk_hooks.apply_word(word);
        break;
      }
      case LayoutPiece::kQuoted:
      case LayoutPiece::kEquals:
        if (!r.cut) emit(r.shown, r.count);
        break;
      case LayoutPiece::kCharacter:
        // A character of the text, as a letter, is of the day shown.
        rendered_day = day;
        emit(r.shown, r.count);
        break;
      case LayoutPiece::kLetter:
        break;
    }
  }
}
