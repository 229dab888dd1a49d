// Driver: start-up, the day loop, command-line words and layout letters.
#pragma once

#include <cstdint>
#include <optional>

#include "calendar/calendar.h"
#include "settings/settings.h"

// One day's text: the header, the whole layout and the footer, as the
// settings hold them, and the closing NUL.
constexpr size_t kDayText = (sizeof(SettingsBlock::header) - 1) + (sizeof(SettingsBlock::layout) - 1) +
                            (sizeof(SettingsBlock::footer) - 1) + 1;
static_assert(kDayText == 16 + 78 + 16 + 1);

extern char program_name[kNameSlot];

// Applies one command word (also the command words of resource and comment
// files): 1 when the word was an option, setting, filter, repeat, resource
// or condition word and has been applied; 0 for a date word.
int16_t apply_word(const char* word);
// The same for a command word of a resource or comment file: what such a
// word does to the layout is not the command line's.
int16_t apply_file_word(const char* word);
// The layout as the last layout word of the command line left it (empty
// when none was given).
extern char command_line_layout[kTextSlot];

// The place word (place=NAME or place=LAT,LON[,TZ]): sets the place of the
// sky columns, or ends the program naming the word when it does not read.
bool is_place_word(const char* word);
void place_word(const char* word);

// The repeat, set by the repeat word and read by the day loop.
struct RepeatState {
  uint8_t unit = 'D';  // 'D', 'Y', 'M', 'A', 'B', 'C' or 'P'
  int32_t count = 0;
  int32_t divisor = 1;
  int32_t limit = 1;
};
extern RepeatState repeat_state;

// Rewrites words 1 .. count-1 once at start-up (replacement tables); the
// rewritten copies live until a further call.
void prepare_arguments(int count, char** words);

// Layout letters.
// What a layout letter rendered: whether it was a letter at all, and the
// repeat step its column offers (solar, Unix-style, era, 旧暦 and almanac
// columns).
struct Rendered {
  bool letter = false;
  std::optional<int32_t> step;
  explicit operator bool() const { return letter; }
};
Rendered render_letter(const char* position, DayNumber day, RepeatStep step);
int in_range(DayNumber day, int letter, int32_t lower, int32_t upper);
// Whether a column of a day's text (header, layout, footer) moves the page
// key on the day, read as the walk reads the text. A day without one is
// paged by its Gregorian date.
bool text_moves_page(const char* text, DayNumber day);
// Whether a byte of a layout is a letter with a column, as render_letter
// dispatches it: the letters that print nothing on every day are none.
bool layout_letter_is_column(int byte);
// The first letter of a layout text that has no column (skipping what the
// walk does not take as letters: escape sequences, +WORD. directives, the
// byte after a backslash, double-byte characters), or nullptr.
const char* layout_letter_check(const char* layout);
// The note of a run in which no column printed a line: the column letters
// of the layout with the days they print on, on standard error.
void note_nothing_printed(const char* layout);

// Hands the lower layers what they call back into: the command words of
// resource and comment files go to apply_word, era listings and co-program
// lines to the output. Start-up does it before anything is read.
void connect_layers();

// The program: start-up and the day loop; returns the exit status.
int run_program(int argc, char** argv);
