// Hooks for tests of the platform layer (and for callers that must choose
// the encoding themselves); the program proper needs only platform.h.
#pragma once

// Uses the given locale codeset from now on instead of the one found by
// platform_init (same rules: Shift-JIS names pass bytes through, the plain
// C codeset means UTF-8, and so does a codeset iconv does not know).
// Returns true.
bool platform_set_codeset(const char* codeset);

// Sends standard output and standard error to other descriptors (1 and 2
// at start). Pending output is not flushed first.
void platform_set_fds(int out_fd, int err_fd);
// Sends standard error alone to another descriptor and gives the one it
// went to before: a test captures the messages it causes, and puts the
// descriptor back.
int platform_set_err_fd(int err_fd);

// Instead of ending the process, program_exit (and with it fatal) calls the
// trap with the status; the trap must not return (a fuzz target jumps back
// to its next input).
void platform_set_exit_trap(void (*trap)(int status));

// The copies of words (arguments, environment values) live for the rest of
// the run. A caller that runs the whole program many times in one process
// (a fuzz target) frees those made since a mark once nothing points into
// them any more.
const void* platform_copies_mark();
void platform_copies_release(const void* mark);

// Commands are not run at all while this is set (fuzz targets must never
// hand random text to the shell).
void platform_set_no_commands(bool on);

// While set, platform_init keeps the codeset last given to
// platform_set_codeset instead of taking the locale's (tests that run the
// whole program in a chosen encoding).
void platform_hold_codeset(bool on);
