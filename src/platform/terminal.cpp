// The terminal and the keyboard: a pause without echo that one key ends,
// the key poll between days, and a wait that a key cuts short.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>

#include "platform/platform.h"
#include "platform/platform_internal.h"

using namespace platform_internal;

namespace {

// Whether standard input is a terminal, asked once at start-up: the key
// poll between days must not cost a system call when it is not.
bool stdin_tty = false;

// The terminal mode saved while a pause has standard input in
// non-canonical, no-echo mode.
struct termios saved_terminal;
volatile sig_atomic_t terminal_changed = 0;

}  // namespace

namespace platform_internal {

void restore_terminal() {
  if (terminal_changed) {
    tcsetattr(0, TCSAFLUSH, &saved_terminal);
    terminal_changed = 0;
  }
}

void note_stdin_terminal() { stdin_tty = isatty(0) != 0; }

}  // namespace platform_internal

void pause_terminal(bool on) {
  if (on) {
    // Only the job in the foreground changes the terminal's modes.
    if (terminal_changed || !isatty(0) || tcgetpgrp(0) != getpgrp()) return;
    install_ending_handlers();
    struct termios t;
    if (tcgetattr(0, &t) != 0) return;
    saved_terminal = t;
    t.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    terminal_changed = 1;
    if (tcsetattr(0, TCSANOW, &t) != 0) terminal_changed = 0;
  } else {
    // TCSAFLUSH drops what was typed after the key that ended the pause.
    restore_terminal();
  }
}

bool key_waiting() {
  if (!stdin_tty) return false;
  struct pollfd p = {0, POLLIN, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
}

void idle_wait(int milliseconds) {
  if (stdin_tty) {
    struct pollfd p = {0, POLLIN, 0};
    poll(&p, 1, milliseconds);
    return;
  }
  struct timespec ts = {milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
  nanosleep(&ts, nullptr);
}

int read_key() {
  unsigned char c;
  for (;;) {
    ssize_t r = read(0, &c, 1);
    if (r == 1) return c;
    if (r < 0 && errno == EINTR) continue;
    return -1;
  }
}
