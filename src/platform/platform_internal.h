// What the files of the platform layer share with each other, and with no
// one else.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cstddef>

#include "text/encode.h"

namespace platform_internal {

// Start-up (startup.cpp).
// Initialises the platform on first use.
void ensure_init();
// The program's own file, for commands that run this same program.
extern char self_path[4096];

// Standard output and standard error (standard_output.cpp).
// Ends the program without writing more standard output.
[[noreturn]] void end_now(int status);
// A fixed buffer as a sink: text that does not fit is noted as overflow.
ByteSink fixed_sink(char* buf, size_t cap, size_t* len);
// Shift-JIS text onto standard error, converted; and text written there
// as it is (already in the locale's encoding).
void emit_sjis_err(const char* sjis, size_t len);
void err_write_raw(const char* text, size_t len);
// Standard output was not open at start: its first write reports it.
void note_stdout_missing();
// Set while write(2) of a flush of standard output runs: a break then only
// notes itself (break_pending), since the count of bytes written is known
// once the write returns.
extern volatile sig_atomic_t out_writing;
// What a flush of standard output has not written yet, written; safe in a
// signal handler.
void write_rest_of_stdout();

// Signals (signals.cpp).
// A break came while standard output was being written.
extern volatile sig_atomic_t break_pending;
// Ends the run by a break: the terminal restored, a command interrupted,
// the rest of the output written; status 2.
[[noreturn]] void finish_break();
// Installs the handlers of the signals that end the program (once).
void install_ending_handlers();

// The terminal (terminal.cpp).
// Puts back the terminal's mode that a pause changed; safe in a signal
// handler.
void restore_terminal();
// Asks once whether standard input is a terminal (start-up).
void note_stdin_terminal();

// Commands (commands.cpp).
// A command being run, so that a break reaches it as well.
extern volatile pid_t command_pid;
// Depth of commands run by commands: the marker in the environment, and
// the deepest level at which this program still runs commands.
inline constexpr char kDepthVariable[] = "ZARNLT_DEPTH";
inline constexpr int kMaxCommandDepth = 2;
extern int command_depth;
// Commands are not run (tests and fuzz targets).
extern bool no_commands;

}  // namespace platform_internal
