// The POSIX layer: what MS-DOS and its run-time library provided.
//
// Inside the program all text is Shift-JIS (code page 932). Words from the
// command line and values from the environment are converted here from the
// locale's encoding; everything written to standard output, standard error
// and the shell is converted back. UTF-8 is assumed unless the locale's
// codeset is a Shift-JIS one, in which case bytes pass through unchanged.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/format.h"

// Sets up the locale conversion; call once before anything else.
void platform_init();

// Converts argv into Shift-JIS copies (argv[0] included); the array and its
// texts live for the rest of the run. A character with no Shift-JIS form
// ends the program with a message (status 1).
char** platform_arguments(int argc, char** argv);

// The value of an environment variable in Shift-JIS (a copy that lives for
// the rest of the run), or nullptr when it is not set.
const char* platform_getenv(const char* name);

// Converts locale text to Shift-JIS into out (capacity cap). Returns false
// when a character has no Shift-JIS form or the text does not fit.
bool locale_to_sjis(const char* in, char* out, size_t cap);

// Buffered standard output and unbuffered standard error, given Shift-JIS.
void out_write(const char* sjis, size_t len);
void err_write(const char* sjis, size_t len);
void out_flush();

// Ends the program with the status after flushing standard output.
[[noreturn]] void program_exit(int status);

// Runs one command line (Shift-JIS) through the shell and waits for it;
// output is flushed first so that lines keep their order.
void run_command(const char* sjis);

// Console break (SIGINT): the program ends at once with status 2.
void install_break_handler();

// True when standard input is a terminal and a key is waiting; piped input
// is never looked at. read_key reads one byte (-1 at end of input).
bool key_waiting();
int read_key();
// Sleeps up to the given time, waking early when a key arrives at the
// terminal; lets a pause wait without spinning.
void idle_wait(int milliseconds);

// The system clock, local time.
struct ClockDate {
  int32_t year;
  int16_t month;
  int16_t day;
};
struct ClockTime {
  uint8_t hour;
  uint8_t minute;
  uint8_t second;
};
ClockDate clock_date();
ClockTime clock_time();

// The file name part of argument 0 without its extension: the text after
// the last '/' or '\', cut at its last '.'.
void program_base_name(const char* arg0, char* out, size_t cap);

// Formats onto standard error (used by warnings and fatal).
void err_print_args(const char* format, const FmtArg* args, size_t count);

// Converts Shift-JIS text to the locale's encoding into out (capacity cap),
// as names of files are given to the system. Returns false when it does not
// fit; characters the locale cannot show become '?'.
bool sjis_to_locale(const char* sjis, char* out, size_t cap);
