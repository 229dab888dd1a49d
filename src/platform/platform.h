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

#include "text/format.h"

// Sets up the locale conversion; call once before anything else.
void platform_init();

// Converts argv into Shift-JIS copies (argv[0] included); the array and its
// texts live for the rest of the run. A character with no Shift-JIS form in
// a word ends the program with a message (status 1); argument 0 is only
// shown, so it gets '?' for such a character and for control characters.
char** platform_arguments(int argc, char** argv);

// The value of an environment variable in Shift-JIS (a copy that lives for
// the rest of the run), or nullptr when it is not set. The name is given in
// Shift-JIS and looked up in the locale's encoding. A character without a
// Shift-JIS form ends the program with a message.
const char* platform_getenv(const char* name);
// The same for a value that is only shown (TZ): '?' takes the place of a
// character without a Shift-JIS form and of every control character.
const char* platform_getenv_shown(const char* name);
// The shown value of a variable asked for on every line (TZ), kept between
// calls: the environment is looked up again only when it has changed since
// (a variable set, replaced or removed), which costs a few comparisons, not
// a scan of every variable.
struct KeptVariable {
  bool known = false;
  char** env = nullptr;         // the array it was found in
  size_t count = 0;             // its variables then
  const char* last = nullptr;   // its last entry then
  long index = -1;              // the variable's entry, or -1 when not set
  const char* entry = nullptr;
  const char* value = nullptr;  // what platform_getenv_shown gave
};
const char* platform_getenv_shown_kept(const char* name, KeptVariable& kept);
// The value as it stands in the environment, in the locale's encoding, for
// a caller that converts it word by word with platform_word.
const char* platform_getenv_raw(const char* name);
// A Shift-JIS copy of len bytes of locale text (a word), living for the rest
// of the run; a character without a Shift-JIS form ends the program.
char* platform_word(const char* text, size_t len);

// Converts locale text to Shift-JIS into out (capacity cap). Returns false
// when a character has no Shift-JIS form or the text does not fit.
bool locale_to_sjis(const char* in, char* out, size_t cap);

// Buffered standard output and unbuffered standard error, given Shift-JIS.
// When the reader of standard output has gone (a closed pipe) the run ends
// quietly with status 0; any other write failure is reported on standard
// error once and ends the run with status 1. A message on standard error is
// written in either case.
void out_write(const char* sjis, size_t len);
void err_write(const char* sjis, size_t len);
void out_flush();

// Text converted ahead, for output that repeats: out_encode converts
// Shift-JIS text into out (cap bytes) as out_write would convert it and
// returns the length, or kNotEncoded when it does not fit or when the
// locale's conversion keeps a state between pieces of text (text
// converted in pieces could then differ from the same text converted
// whole). out_write_encoded writes such bytes to standard output.
constexpr size_t kNotEncoded = static_cast<size_t>(-1);
size_t out_encode(const char* sjis, size_t len, char* out, size_t cap);
void out_write_encoded(const char* bytes, size_t len);

// Ends the program with the status after flushing standard output (status 1
// when standard output could not be written). The exit hook runs first.
[[noreturn]] void program_exit(int status);
// Called once by program_exit before its final flush, with the exit status:
// the output pipeline completes a line still being built (or a record
// format ends its document). Not called after a break.
void platform_set_exit_hook(void (*hook)(int status));

// Runs a command through /bin/sh -c (or the shell named by COMSPEC) and
// waits for it; output is flushed first so that lines keep their order.
// command is shell text as the user wrote it; the bytes [self_at, self_at +
// self_len) of it, when self_len is not 0, are this program's name and run
// this program by its own path. Each blank-separated word of data follows
// quoted, so that it stays one word and shell characters in it mean nothing.
// Commands carry a depth marker; beyond a small depth the program refuses
// (fatal). A command that died of a break ends the program with status 2.
void run_command(const char* command, size_t self_at, size_t self_len, const char* data);

// Console break (SIGINT): the program ends at once with status 2, after the
// rest of the output being written and with the terminal restored. A break
// ignored when the program started stays ignored.
void install_break_handler();

// A pause puts a terminal on standard input in non-canonical, no-echo mode
// (on) so that one key ends it, and restores the terminal (off), dropping
// the rest of what was typed. Every way out of the program restores it too:
// also every signal whose default action ends a program (SIGHUP, SIGTERM,
// SIGIO, SIGPWR, the realtime signals, and those that write a core, as
// SIGQUIT, SIGABRT and SIGSEGV), after which it ends as the signal would:
// by the same signal, with its core.
void pause_terminal(bool on);

// Something to undo when the program ends by a break or a signal: the
// cleanup (which must be safe in a signal handler) runs before it ends.
// Installs the handlers for the signals that end a program (those ignored
// at start stay ignored); nothing is installed until this is called.
void set_signal_cleanup(void (*cleanup)());

// This program's own file as it was at start-up (empty when unknown).
const char* self_program_path();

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
// The short name of the zone the system's local time uses now (JST, UTC,
// CET ...), as the C library gives it; found on the first call and kept.
const char* clock_zone_name();
// The same name found afresh, into out (cap bytes, at most 15 of them used
// by a name); a zone without one is shown by its offset, as "+0330".
void clock_zone_text(char* out, size_t cap);
// The clock in UTC as an iCalendar date-time, "20270104T213000Z" (out holds
// at least 17 bytes).
void clock_utc_stamp(char* out, size_t cap);


// Formats onto standard error (used by warnings and fatal).
void err_print_args(const char* format, const FmtArg* args, size_t count);

// Converts Shift-JIS text to the locale's encoding into out (capacity cap),
// as names of files are given to the system. Returns false when it does not
// fit; characters the locale cannot show become '?'.
bool sjis_to_locale(const char* sjis, char* out, size_t cap);
