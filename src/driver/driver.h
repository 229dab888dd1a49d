// Driver: start-up, the day loop and command-line words.
#pragma once

#include <cstdint>
#include <optional>

#include "calendar/calendar.h"
#include "layout/layout.h"
#include "settings/settings.h"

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

// Rewrites words 1 .. count-1 once at start-up (replacement tables); the
// rewritten copies live until a further call.
void prepare_arguments(int count, char** words);

// Hands the lower layers what they call back into: the command words of
// resource and comment files go to apply_word, era listings and co-program
// lines to the output. Start-up does it before anything is read.
void connect_layers();

// The program: start-up and the day loop; returns the exit status.
int run_program(int argc, char** argv);
