// The POSIX layer: start-up and the environment, buffered output in the
// locale's encoding, signals, the terminal and the keyboard.
#include "platform/platform.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "platform/fatal.h"
#include "platform/platform_test.h"
#include "text/converters.h"
#include "text/encode.h"
#include "text/intake.h"
#include "text/sjis.h"
#include "platform/platform_internal.h"

namespace platform_internal {

volatile pid_t command_pid = 0;
int command_depth = 0;
char self_path[4096];
bool no_commands = false;

}  // namespace platform_internal

using namespace platform_internal;

namespace {

bool initialised = false;
bool codeset_held = false;  // platform_hold_codeset
int out_fd = 1;
int err_fd = 2;
// Whether standard input is a terminal, asked once at start-up: the key
// poll between days must not cost a system call when it is not.
bool stdin_tty = false;

// Standard output is gathered here and written when full or flushed.
constexpr size_t kOutCap = 64 * 1024;
char out_buf[kOutCap];
size_t out_len = 0;
// Bytes of out_buf already written while a flush is under way, so that a
// break in the middle of it writes only the rest. A break that comes while
// write(2) runs is only noted: the count is known once write returns.
volatile size_t out_done = 0;
volatile sig_atomic_t out_writing = 0;
volatile sig_atomic_t break_pending = 0;

// State of standard output: the reader went away (a closed pipe: output
// stops quietly), or a write failed and has been reported.
volatile sig_atomic_t out_closed = 0;
volatile sig_atomic_t out_failed = 0;
// Standard output was not open at start; its first write reports it.
bool out_missing = false;

// The terminal mode saved while a pause has standard input in
// non-canonical, no-echo mode.
struct termios saved_terminal;
volatile sig_atomic_t terminal_changed = 0;


void (*exit_hook)(int status) = nullptr;
void (*exit_trap)(int) = nullptr;
void (*volatile signal_cleanup)() = nullptr;


[[noreturn]] void finish_break();


// Writes all n bytes; 0 when done, otherwise the error that stopped it. A
// non-blocking descriptor is waited for; done (when given: the flush of
// standard output) counts the bytes written so far. Safe in a signal
// handler.
int write_fd(int fd, const char* p, size_t n, volatile size_t* done) {
  while (n > 0) {
    if (done != nullptr) {
      out_writing = 1;
      if (break_pending) finish_break();
    }
    const ssize_t w = write(fd, p, n);
    if (done != nullptr) {
      if (w > 0) *done = *done + static_cast<size_t>(w);
      out_writing = 0;
      if (break_pending) finish_break();
    }
    if (w < 0) {
      const int e = errno;
      if (e == EINTR) continue;
      if (e == EAGAIN || e == EWOULDBLOCK) {
        struct pollfd pf = {fd, POLLOUT, 0};
        if (poll(&pf, 1, -1) < 0 && errno != EINTR) return errno;
        continue;
      }
      return e;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return 0;
}

void write_all(int fd, const char* p, size_t n) {
  // Standard error has nowhere to report its own failures.
  if (write_fd(fd, p, n, nullptr) != 0) return;
}

void restore_terminal() {
  if (terminal_changed) {
    tcsetattr(0, TCSAFLUSH, &saved_terminal);
    terminal_changed = 0;
  }
}

}  // namespace

namespace platform_internal {

void end_now(int status) {
  restore_terminal();
  if (exit_trap != nullptr) exit_trap(status);
  exit(status);
}

}  // namespace platform_internal

namespace {

void emit_sjis_err(const char* sjis, size_t len);

void report_write_failure(int error) {
  static const char msg[] = "標準出力に書き込めません: ";
  emit_sjis_err(msg, sizeof msg - 1);
  // The system's text for the error, in the locale's language and encoding
  // already; the locale is loaded only now (start-up does not need it).
  setlocale(LC_ALL, "");
  const char* why = strerror(error);
  write_all(err_fd, why, strlen(why));
  write_all(err_fd, "\n", 1);
}

// What a flush does when standard output cannot be written.
enum class Flush {
  kRun,     // while the run goes on: a closed pipe ends it quietly, a failure with status 1
  kNotice,  // before a message on standard error: record the failure, go on
};

void flush_stdout(Flush mode) {
  const size_t n = out_len;
  int error = 0;
  if (out_closed || out_failed) {
    // Output that cannot be shown is dropped.
  } else if (out_missing) {
    error = EBADF;
  } else if (n > 0) {
    out_done = 0;
    error = write_fd(out_fd, out_buf, n, &out_done);
  }
  out_len = 0;
  out_done = 0;
  if (error == EPIPE) {
    out_closed = 1;
  } else if (error != 0) {
    out_failed = 1;
    report_write_failure(error);
  }
  if (mode == Flush::kRun && (out_closed || out_failed)) end_now(out_failed ? 1 : 0);
}

// Where the sinks of the platform spill when full: standard output's buffer
// is flushed as a whole, other descriptors written, and a fixed buffer
// only notes that the text did not fit.
void spill_stdout(ByteSink&) { flush_stdout(Flush::kRun); }
void spill_fd(ByteSink& sink) { write_all(sink.fd, sink.buf, *sink.len); }
void spill_fixed(ByteSink& sink) { sink.overflow = true; }
ByteSink stdout_sink() { return {out_buf, kOutCap, &out_len, spill_stdout, out_fd}; }
ByteSink fd_sink(char* buf, size_t cap, size_t* len, int fd) { return {buf, cap, len, spill_fd, fd}; }

}  // namespace

namespace platform_internal {

ByteSink fixed_sink(char* buf, size_t cap, size_t* len) { return {buf, cap, len, spill_fixed, -1}; }

void ensure_init() {
  if (!initialised) platform_init();
}

}  // namespace platform_internal

namespace {

// Shift-JIS text onto standard error, converted.
void emit_sjis_err(const char* sjis, size_t len) {
  char buf[1024];
  size_t n = 0;
  ByteSink sink = fd_sink(buf, sizeof buf, &n, err_fd);
  encode_sjis(sink, sjis, len);
  sink.flush();
}

// Copies of words live for the rest of the run; they are chained so that
// they stay reachable (and leak checkers see them as such).
struct Kept {
  Kept* prev;
};
Kept* kept = nullptr;

char* new_copy(size_t n) { return new char[sizeof(Kept) + n] + sizeof(Kept); }
void drop_copy(char* p) { delete[] (p - sizeof(Kept)); }
char* keep_copy(char* p) {
  kept = new (p - sizeof(Kept)) Kept{kept};
  return p;
}

// A heap copy of len bytes of locale text in Shift-JIS. A word ends the
// program when a character has no Shift-JIS form; a shown text gets '?'.
char* sjis_copy(const char* text, size_t len, bool shown) {
  size_t cap = 2 * len + 8;
  for (;;) {
    char* copy = new_copy(cap);
    const Intake c = intake_convert(text, len, copy, cap, shown);
    if (c == Intake::kOk) return keep_copy(copy);
    drop_copy(copy);
    if (c == Intake::kUnconvertible) {
      static const char msg[] = "シフトJISで表せない文字があります: ";
      err_write(msg, sizeof msg - 1);
      // The word as given: it has no Shift-JIS form to convert back from.
      write_all(err_fd, text, len);
      write_all(err_fd, "\n", 1);
      program_exit(1);
    }
    cap *= 2;
  }
}

// The environment value of a variable named in Shift-JIS: the name is
// looked up in the locale's encoding.
const char* getenv_sjis_name(const char* name) {
  char local[256];
  size_t n = 0;
  ByteSink sink = fixed_sink(local, sizeof local - 1, &n);
  encode_sjis(sink, name, strlen(name));
  if (sink.overflow) return nullptr;
  local[n] = '\0';
  return getenv(local);
}

// The end by a break: the terminal restored, a command interrupted as well,
// the rest of the output written; status 2.
void finish_break() {
  sigset_t block;
  sigemptyset(&block);
  sigaddset(&block, SIGINT);
  sigprocmask(SIG_BLOCK, &block, nullptr);
  out_writing = 0;
  restore_terminal();
  if (signal_cleanup != nullptr) signal_cleanup();
  const pid_t child = command_pid;
  if (child > 0) kill(child, SIGINT);
  const size_t len = out_len;
  const size_t done = out_done;
  if (!out_closed && !out_failed && !out_missing && len > done) write_fd(out_fd, out_buf + done, len - done, nullptr);
  _exit(2);
}

void on_break(int) {
  // Inside write(2) the bytes it has written are not counted yet: the write
  // returns (the handler is installed without SA_RESTART) and ends the run.
  if (out_writing) {
    break_pending = 1;
    return;
  }
  finish_break();
}

// The signals besides SIGINT whose default action ends the program, those
// that write a core among them. The realtime signals SIGRTMIN to SIGRTMAX
// end it too; their numbers are known only at run time.
constexpr int kEndingSignals[] = {
    SIGHUP, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,
    SIGSYS, SIGTRAP, SIGABRT, SIGBUS,  SIGFPE,  SIGILL,  SIGSEGV,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};

// What each signal did before its handler was installed: the default
// action, or a handler that was there first (the sanitizers report faults
// with one). It takes over once the terminal is restored.
struct sigaction previous_action[NSIG];

// A fault of the program itself (not a signal sent to it) happens again
// when the handler returns, at the same instruction.
bool is_own_fault(int sig, const siginfo_t* info) {
  return (sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL) && info != nullptr && info->si_code > 0;
}

// A signal that ends the program: the terminal restored and the cleanup
// done, then the program ends as the signal would have ended it. The
// signals that write a core still write it: they are raised again with
// their default action, and a fault is left to happen again under it, so
// that the core (or the sanitizer's report) shows where it happened.
void on_ending_signal(int sig, siginfo_t* info, void*) {
  restore_terminal();
  if (signal_cleanup != nullptr) signal_cleanup();
  sigaction(sig, &previous_action[sig], nullptr);
  if (is_own_fault(sig, info)) return;
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, sig);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(sig);
  _exit(128 + sig);
}

void install_ending_handler(int sig, const struct sigaction& sa) {
  if (sig <= 0 || sig >= NSIG) return;
  struct sigaction& old = previous_action[sig];
  if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) return;
  sigaction(sig, &sa, nullptr);
}

// A stack of its own for the handler, so that a fault from a stack that
// has run out still restores the terminal (unless one is set already).
alignas(16) char signal_stack[64 * 1024];

void install_ending_handlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  stack_t current;
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
    stack_t own;
    memset(&own, 0, sizeof own);
    own.ss_sp = signal_stack;
    own.ss_size = sizeof signal_stack;
    sigaltstack(&own, nullptr);
  }
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_sigaction = on_ending_signal;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
  // One signal at a time: another one waits until the first has ended
  // the program.
  sigfillset(&sa.sa_mask);
  for (const int sig : kEndingSignals) install_ending_handler(sig, sa);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) install_ending_handler(sig, sa);
}

}  // namespace

bool platform_set_codeset(const char* codeset) {
  initialised = true;
  if (is_sjis_codeset(codeset)) {
    open_locale_converters(nullptr);
    set_output_codeset(OutputCodeset::kShiftJis);
    return intake_set_codeset(true);
  }
  // UTF-8 (and the plain C codeset, taken as UTF-8) goes out through the
  // built-in table; other codesets through iconv. An encoding iconv does
  // not know is taken as UTF-8.
  const bool other =
      !is_plain_codeset(codeset) && !is_utf8_codeset(codeset) && open_locale_converters(codeset);
  if (!other) open_locale_converters(nullptr);
  set_output_codeset(other ? OutputCodeset::kOther : OutputCodeset::kUtf8);
  return intake_set_codeset(false);
}

void platform_set_fds(int out, int err) {
  out_fd = out;
  err_fd = err;
}

void platform_set_exit_hook(void (*hook)(int status)) { exit_hook = hook; }

void set_signal_cleanup(void (*cleanup)()) {
  install_ending_handlers();
  signal_cleanup = cleanup;
}

const char* self_program_path() {
  ensure_init();
  return self_path;
}
void platform_set_exit_trap(void (*trap)(int)) { exit_trap = trap; }

const void* platform_copies_mark() { return kept; }

void platform_copies_release(const void* mark) {
  while (kept != nullptr && kept != mark) {
    Kept* k = kept;
    kept = k->prev;
    k->~Kept();
    delete[] reinterpret_cast<char*>(k);
  }
}
void platform_set_no_commands(bool on) { no_commands = on; }
void platform_hold_codeset(bool on) { codeset_held = on; }

namespace {

// Whether the environment alone shows that the locale's codeset is UTF-8
// or plain ASCII (shown as UTF-8 too): the locale name in effect for the
// character type is C or POSIX, or names a UTF-8 codeset (a name that is
// not installed leaves the C locale, which comes to the same). Then no
// locale needs to be loaded. False when only the C library can tell.
bool environment_means_utf8() {
  const char* name = nullptr;
  static const char* const kVariables[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  for (const char* var : kVariables) {
    const char* v = getenv(var);
    if (v != nullptr && *v != '\0') {
      name = v;
      break;
    }
  }
  if (name == nullptr || strcmp(name, "C") == 0 || strcmp(name, "POSIX") == 0) return true;
  if (name[0] == '/') return false;
  const char* cs = strchr(name, '.');
  if (cs == nullptr) return false;
  // The codeset up to a modifier, compared without case, '-' and '_'.
  const char* want = "utf8";
  for (++cs; *cs != '\0' && *cs != '@'; ++cs) {
    if (*cs == '-' || *cs == '_') continue;
    const char c = (*cs >= 'A' && *cs <= 'Z') ? static_cast<char>(*cs - 'A' + 'a') : *cs;
    if (*want == '\0' || c != *want) return false;
    ++want;
  }
  return *want == '\0';
}

}  // namespace

void platform_init() {
  // A descriptor that is not open is held by /dev/null, so that no file
  // opened later takes its place; standard output then reports the failure
  // at its first write.
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int null_fd = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null_fd >= 0 && null_fd != fd) {
      dup2(null_fd, fd);
      close(null_fd);
    }
    if (fd == 1) out_missing = true;
  }
  // Only the codeset of the character type is used at start-up; it is
  // asked of the C library (loading the locale) only when the environment
  // does not show it.
  const bool utf8 = environment_means_utf8();
  if (!utf8 && !codeset_held) setlocale(LC_CTYPE, "");
  // A closed pipe on standard output is a write error, not a signal.
  signal(SIGPIPE, SIG_IGN);
  stdin_tty = isatty(0) != 0;
  const char* cs = utf8 ? "UTF-8" : nl_langinfo(CODESET);
  if (!codeset_held) platform_set_codeset(cs ? cs : "");
  const char* depth = getenv(kDepthVariable);
  command_depth = depth != nullptr ? atoi(depth) : 0;
  const ssize_t n = readlink("/proc/self/exe", self_path, sizeof self_path - 1);
  self_path[n > 0 ? n : 0] = '\0';
}

char** platform_arguments(int argc, char** argv) {
  ensure_init();
  if (argc < 0) argc = 0;
  char** words = reinterpret_cast<char**>(keep_copy(new_copy((static_cast<size_t>(argc) + 1) * sizeof(char*))));
  for (int k = 0; k < argc; ++k) {
    const char* w = argv[k] ? argv[k] : "";
    // Argument 0 is only shown (and names things): it never ends the run.
    words[k] = sjis_copy(w, strlen(w), k == 0);
  }
  words[argc] = nullptr;
  if (self_path[0] == '\0' && argc > 0 && argv[0] != nullptr && strchr(argv[0], '/') != nullptr &&
      strlen(argv[0]) < sizeof self_path) {
    memcpy(self_path, argv[0], strlen(argv[0]) + 1);
  }
  return words;
}

const char* platform_getenv(const char* name) {
  ensure_init();
  const char* v = getenv_sjis_name(name);
  return v ? sjis_copy(v, strlen(v), false) : nullptr;
}

const char* platform_getenv_shown(const char* name) {
  ensure_init();
  const char* v = getenv_sjis_name(name);
  return v ? sjis_copy(v, strlen(v), true) : nullptr;
}

const char* platform_getenv_raw(const char* name) {
  ensure_init();
  return getenv_sjis_name(name);
}

char* platform_word(const char* text, size_t len) {
  ensure_init();
  return sjis_copy(text, len, false);
}

bool locale_to_sjis(const char* in, char* out, size_t cap) {
  ensure_init();
  if (intake_convert(in, strlen(in), out, cap, false) == Intake::kOk) return true;
  if (cap > 0) out[0] = '\0';
  return false;
}

void out_write(const char* sjis, size_t len) {
  ensure_init();
  // Output that can no longer be shown ends the run (noted earlier, when a
  // message on standard error flushed it).
  if (out_closed || out_failed) flush_stdout(Flush::kRun);
  ByteSink sink = stdout_sink();
  encode_sjis(sink, sjis, len);
}

size_t out_encode(const char* sjis, size_t len, char* out, size_t cap) {
  ensure_init();
  // iconv may keep a shift state from one piece to the next: text
  // converted apart would then differ from the same text converted whole.
  if (output_codeset() == OutputCodeset::kOther && cp932_to_locale() != kNoConverter) return kNotEncoded;
  size_t n = 0;
  ByteSink sink = fixed_sink(out, cap, &n);
  encode_sjis(sink, sjis, len);
  return sink.overflow ? kNotEncoded : n;
}

void out_write_encoded(const char* bytes, size_t len) {
  if (out_closed || out_failed) flush_stdout(Flush::kRun);
  if (len <= kOutCap - out_len) {
    memcpy(out_buf + out_len, bytes, len);
    out_len += len;
    return;
  }
  ByteSink sink = stdout_sink();
  sink.put(bytes, len);
}

void out_flush() { flush_stdout(Flush::kRun); }

void err_write(const char* sjis, size_t len) {
  ensure_init();
  // What standard output holds comes first; a failure there is noted and
  // the message is still written.
  flush_stdout(Flush::kNotice);
  emit_sjis_err(sjis, len);
}

void program_exit(int status) {
  // A line still being built is completed first (once: the hook may end
  // the program itself).
  static bool finishing = false;
  if (exit_hook != nullptr && !finishing && !out_closed && !out_failed) {
    finishing = true;
    exit_hook(status);
  }
  flush_stdout(Flush::kNotice);
  // Output that could not be written is a failure, whatever the run did.
  end_now(out_failed && status == 0 ? 1 : status);
}

void install_break_handler() {
  struct sigaction old;
  if (sigaction(SIGINT, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) {
    // Started with breaks ignored (a background job): they stay ignored,
    // for the commands too.
    return;
  }
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_handler = on_break;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
}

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


bool sjis_to_locale(const char* sjis, char* out, size_t cap) {
  ensure_init();
  if (cap == 0) return false;
  size_t n = 0;
  ByteSink sink = fixed_sink(out, cap - 1, &n);
  encode_sjis(sink, sjis, strlen(sjis));
  if (sink.overflow) {
    out[0] = '\0';
    return false;
  }
  out[n] = '\0';
  return true;
}
