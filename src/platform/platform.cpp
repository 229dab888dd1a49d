// The POSIX layer: locale conversion, buffered output, signals, keyboard,
// clock and the shell.
#include "platform/platform.h"

#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "platform/fatal.h"
#include "platform/intake.h"
#include "platform/platform_test.h"

namespace {

const iconv_t kNoIconv = reinterpret_cast<iconv_t>(-1);

// How Shift-JIS output reaches the locale: by the built-in UTF-8 table,
// unchanged (the locale itself is Shift-JIS), or through iconv.
enum class Codeset { kUtf8, kShiftJis, kOther };

bool initialised = false;
Codeset codeset_kind = Codeset::kUtf8;
bool codeset_held = false;  // platform_hold_codeset
iconv_t from_sjis = kNoIconv;      // CP932 -> locale, for kOther only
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

// A command being run, so that a break reaches it as well.
volatile pid_t command_pid = 0;

// Depth of commands run by commands: the marker in the environment, and the
// deepest level at which this program still runs commands.
const char kDepthVariable[] = "ZARNLT_DEPTH";
constexpr int kMaxCommandDepth = 2;
int command_depth = 0;

// The program's own file, for commands that run this same program.
char self_path[4096];

void (*exit_hook)() = nullptr;
void (*exit_trap)(int) = nullptr;
void (*volatile signal_cleanup)() = nullptr;
bool no_commands = false;

void ensure_init() {
  if (!initialised) platform_init();
}

bool equal_nocase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return *a == *b;
}

bool is_sjis_codeset(const char* cs) {
  static const char* const names[] = {"SHIFT_JIS", "SHIFT-JIS", "SJIS", "CP932", "WINDOWS-31J",
                                      "MS_KANJI", "MS-KANJI", "CSSHIFTJIS", "IBM-943", "IBM943",
                                      "SHIFT_JISX0213", "SJIS-WIN", "SJIS-OPEN"};
  for (const char* n : names)
    if (equal_nocase(cs, n)) return true;
  return false;
}

bool is_plain_codeset(const char* cs) {
  return *cs == '\0' || equal_nocase(cs, "ANSI_X3.4-1968") || equal_nocase(cs, "ASCII") ||
         equal_nocase(cs, "US-ASCII") || equal_nocase(cs, "POSIX") || equal_nocase(cs, "C");
}

bool is_utf8_codeset(const char* cs) { return equal_nocase(cs, "UTF-8") || equal_nocase(cs, "UTF8"); }

void close_iconv() {
  if (from_sjis != kNoIconv) iconv_close(from_sjis);
  from_sjis = kNoIconv;
}

bool is_lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool is_trail(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// Length of the Shift-JIS character at s (n bytes left), 0 when the bytes
// there are not a character.
size_t sjis_char_len(const unsigned char* s, size_t n) {
  unsigned char b = s[0];
  if (b < 0x80 || (b >= 0xA1 && b <= 0xDF)) return 1;
  if (is_lead(b) && n >= 2 && is_trail(s[1])) return 2;
  return 0;
}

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

// Ends the program without writing more standard output.
[[noreturn]] void end_now(int status) {
  restore_terminal();
  if (exit_trap != nullptr) exit_trap(status);
  exit(status);
}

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

// A byte buffer that is written to fd whenever it fills up.
struct Sink {
  char* buf;
  size_t cap;
  size_t* len;
  int fd;             // -1: a fixed buffer that must not overflow
  bool overflow = false;
  void flush() {
    if (fd < 0) {
      overflow = true;
    } else if (len == &out_len) {
      flush_stdout(Flush::kRun);
    } else {
      write_all(fd, buf, *len);
    }
    *len = 0;
  }
  void put(char c) {
    if (*len >= cap) flush();
    buf[(*len)++] = c;
  }
  void put(const char* p, size_t n) {
    while (n > 0) {
      if (*len >= cap) flush();
      const size_t room = cap - *len;
      const size_t k = n < room ? n : room;
      memcpy(buf + *len, p, k);
      *len += k;
      p += k;
      n -= k;
    }
  }
};

// kSjisSingle and kSjisDouble, written at build time from iconv's CP932.
#include "platform/sjis_utf8_table.inc"

// The UTF-8 form of the Shift-JIS character at s (cl bytes, 1 or 2), as
// the table holds it: length in the low byte (0: none), the bytes above.
uint32_t utf8_of(const unsigned char* s, size_t cl) {
  if (cl == 1) return kSjisSingle[s[0]];
  const unsigned row = s[0] <= 0x9F ? s[0] - 0x81u : s[0] - 0xE0u + 31u;
  return kSjisDouble[row * 189u + (s[1] - 0x40u)];
}

// Shift-JIS onto sink as UTF-8 (the built-in table) or unchanged (a
// Shift-JIS locale); bytes that are not Shift-JIS, and characters with no
// UTF-8 form, become '?'. The same bytes as iconv gives.
void emit_direct(Sink& sink, const unsigned char* s, size_t len, bool utf8) {
  size_t i = 0;
  while (i < len) {
    // No byte grows to more than three: while the buffer has room for
    // three times what is left, bytes are stored without further checks.
    if (sink.cap - *sink.len >= 3 * (len - i)) {
      char* o = sink.buf + *sink.len;
      while (i < len) {
        // Eight ASCII bytes at a time.
        if (len - i >= 8) {
          uint64_t word;
          memcpy(&word, s + i, 8);
          if ((word & 0x8080808080808080ull) == 0) {
            memcpy(o, &word, 8);
            o += 8;
            i += 8;
            continue;
          }
        }
        const unsigned char b = s[i];
        if (b < 0x80) {
          *o++ = static_cast<char>(b);
          ++i;
          continue;
        }
        const size_t cl = sjis_char_len(s + i, len - i);
        if (cl == 0) {
          *o++ = '?';
          ++i;
          continue;
        }
        if (!utf8) {
          memcpy(o, s + i, cl);
          o += cl;
        } else if (const uint32_t v = utf8_of(s + i, cl); (v & 0xFF) == 0) {
          *o++ = '?';
        } else if (std::endian::native == std::endian::little && cl == 2) {
          // Four bytes stored at once (two input bytes left room for six);
          // the length says how many count.
          const uint32_t bytes = v >> 8;
          memcpy(o, &bytes, 4);
          o += v & 0xFF;
        } else {
          o[0] = static_cast<char>(v >> 8);
          o[1] = static_cast<char>(v >> 16);
          o[2] = static_cast<char>(v >> 24);
          o += v & 0xFF;
        }
        i += cl;
      }
      *sink.len = static_cast<size_t>(o - sink.buf);
      return;
    }
    // Near the end of the buffer: one character at a time, so that the
    // buffer is written only when it is full.
    const size_t cl = s[i] < 0x80 ? 1 : sjis_char_len(s + i, len - i);
    if (cl == 0) {
      sink.put('?');
      ++i;
      continue;
    }
    if (!utf8 || s[i] < 0x80) {
      sink.put(reinterpret_cast<const char*>(s + i), cl);
    } else if (const uint32_t v = utf8_of(s + i, cl); (v & 0xFF) == 0) {
      sink.put('?');
    } else {
      const char bytes[3] = {static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
      sink.put(bytes, v & 0xFF);
    }
    i += cl;
  }
}

// Converts Shift-JIS into the locale encoding onto sink; bytes that are not
// Shift-JIS, or characters the locale cannot show, become '?'.
void emit_sjis(Sink& sink, const char* sjis, size_t len) {
  const unsigned char* s = reinterpret_cast<const unsigned char*>(sjis);
  if (codeset_kind != Codeset::kOther || from_sjis == kNoIconv) {
    emit_direct(sink, s, len, codeset_kind != Codeset::kShiftJis);
    return;
  }
  size_t i = 0;
  while (i < len) {
    if (s[i] < 0x80) {
      sink.put(static_cast<char>(s[i++]));
      continue;
    }
    // A run of well-formed non-ASCII characters goes through iconv at once.
    size_t j = i;
    while (j < len && s[j] >= 0x80) {
      size_t cl = sjis_char_len(s + j, len - j);
      if (cl == 0) break;
      j += cl;
    }
    if (j == i) {
      sink.put('?');
      ++i;
      continue;
    }
    char* in = const_cast<char*>(sjis + i);
    size_t in_left = j - i;
    while (in_left > 0) {
      if (*sink.len >= sink.cap) sink.flush();
      char* o = sink.buf + *sink.len;
      size_t o_left = sink.cap - *sink.len;
      size_t r = iconv(from_sjis, &in, &in_left, &o, &o_left);
      *sink.len = static_cast<size_t>(o - sink.buf);
      if (r != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) {
        sink.flush();
        continue;
      }
      // A character with no form in the locale (or unassigned in CP932).
      iconv(from_sjis, nullptr, nullptr, nullptr, nullptr);
      size_t cl = sjis_char_len(reinterpret_cast<unsigned char*>(in), in_left);
      if (cl == 0) cl = 1;
      sink.put('?');
      in += cl;
      in_left -= cl;
    }
    i = j;
  }
}

// Shift-JIS text onto standard error, converted.
void emit_sjis_err(const char* sjis, size_t len) {
  char buf[1024];
  size_t n = 0;
  Sink sink{buf, sizeof buf, &n, err_fd};
  emit_sjis(sink, sjis, len);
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
  Sink sink{local, sizeof local - 1, &n, -1};
  emit_sjis(sink, name, strlen(name));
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

// The signals besides SIGINT whose default action ends the program.
constexpr int kEndingSignals[] = {SIGHUP, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2,
                                  SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};

// One of them: the terminal restored and the cleanup done, then the
// program ends as the signal would have ended it.
void on_ending_signal(int sig) {
  restore_terminal();
  if (signal_cleanup != nullptr) signal_cleanup();
  signal(sig, SIG_DFL);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, sig);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(sig);
  _exit(128 + sig);
}

void install_ending_handlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_handler = on_ending_signal;
  sigemptyset(&sa.sa_mask);
  sigaddset(&sa.sa_mask, SIGINT);
  for (const int sig : kEndingSignals) sigaddset(&sa.sa_mask, sig);
  for (const int sig : kEndingSignals) {
    struct sigaction old;
    if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    sigaction(sig, &sa, nullptr);
  }
}

// Quotes a word for the POSIX shell: 'word', a quote inside written as
// '\''. A quote byte is never part of a double-byte character.
void put_quoted(Sink& sink, const char* text, size_t len) {
  sink.put('\'');
  size_t start = 0;
  for (size_t i = 0; i <= len; ++i) {
    if (i < len && text[i] != '\'') continue;
    emit_sjis(sink, text + start, i - start);
    if (i < len) {
      for (const char* q = "'\\''"; *q; ++q) sink.put(*q);
    }
    start = i + 1;
  }
  sink.put('\'');
}

}  // namespace

bool platform_set_codeset(const char* codeset) {
  initialised = true;
  close_iconv();
  if (is_sjis_codeset(codeset)) {
    codeset_kind = Codeset::kShiftJis;
    return intake_set_codeset(codeset, true);
  }
  // UTF-8 (and the plain C codeset, taken as UTF-8) goes out through the
  // built-in table; other codesets through iconv.
  codeset_kind = Codeset::kUtf8;
  const char* name = "UTF-8";
  if (!is_plain_codeset(codeset) && !is_utf8_codeset(codeset)) {
    from_sjis = iconv_open(codeset, "CP932");
    // An encoding iconv does not know is taken as UTF-8.
    if (from_sjis != kNoIconv) {
      codeset_kind = Codeset::kOther;
      name = codeset;
    }
  }
  return intake_set_codeset(name, false);
}

void platform_set_fds(int out, int err) {
  out_fd = out;
  err_fd = err;
}

void platform_set_exit_hook(void (*hook)()) { exit_hook = hook; }

void set_signal_cleanup(void (*cleanup)()) {
  install_ending_handlers();
  signal_cleanup = cleanup;
}

const char* self_program_path() {
  ensure_init();
  return self_path;
}
void platform_set_exit_trap(void (*trap)(int)) { exit_trap = trap; }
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
  Sink sink{out_buf, kOutCap, &out_len, out_fd};
  emit_sjis(sink, sjis, len);
}

size_t out_encode(const char* sjis, size_t len, char* out, size_t cap) {
  ensure_init();
  // iconv may keep a shift state from one piece to the next: text
  // converted apart would then differ from the same text converted whole.
  if (codeset_kind == Codeset::kOther && from_sjis != kNoIconv) return kNotEncoded;
  size_t n = 0;
  Sink sink{out, cap, &n, -1};
  emit_sjis(sink, sjis, len);
  return sink.overflow ? kNotEncoded : n;
}

void out_write_encoded(const char* bytes, size_t len) {
  if (out_closed || out_failed) flush_stdout(Flush::kRun);
  if (len <= kOutCap - out_len) {
    memcpy(out_buf + out_len, bytes, len);
    out_len += len;
    return;
  }
  Sink sink{out_buf, kOutCap, &out_len, out_fd};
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
    exit_hook();
  }
  flush_stdout(Flush::kNotice);
  // Output that could not be written is a failure, whatever the run did.
  end_now(out_failed && status == 0 ? 1 : status);
}

void run_command(const char* command, size_t self_at, size_t self_len, const char* data) {
  ensure_init();
  if (no_commands) return;
  if (command_depth >= kMaxCommandDepth) {
    fatal("コマンドの入れ子が深すぎます (%d 段まで)\n", kMaxCommandDepth);
  }
  out_flush();
  // Command lines are output lines of a few hundred bytes; one that does not
  // fit after conversion is not run rather than run cut.
  char cmd[4096];
  size_t n = 0;
  Sink sink{cmd, sizeof cmd - 1, &n, -1};
  // The user's command as written; this program's own name there becomes
  // its own path, so that the same program runs whatever PATH holds.
  const size_t clen = strlen(command);
  if (self_len > 0 && self_at + self_len <= clen && self_path[0] != '\0') {
    emit_sjis(sink, command, self_at);
    sink.put('\'');
    for (const char* p = self_path; *p; ++p) {
      if (*p == '\'') {
        for (const char* q = "'\\''"; *q; ++q) sink.put(*q);
      } else {
        sink.put(*p);
      }
    }
    sink.put('\'');
    emit_sjis(sink, command + self_at + self_len, clen - self_at - self_len);
  } else {
    emit_sjis(sink, command, clen);
  }
  // The data: each blank-separated word quoted, so that it stays one word
  // and shell characters in it mean nothing.
  for (const char* p = data;;) {
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '\0') break;
    const char* w = p;
    while (*p != '\0' && *p != ' ' && *p != '\t') ++p;
    if (n > 0 && cmd[n - 1] != ' ') sink.put(' ');
    put_quoted(sink, w, static_cast<size_t>(p - w));
  }
  if (sink.overflow) return;
  cmd[n] = '\0';

  const char* comspec = getenv("COMSPEC");
  const char* shell = comspec != nullptr && comspec[0] != '\0' ? comspec : "/bin/sh";
  char depth[16];
  format_text(depth, sizeof depth, "%d", command_depth + 1);
  const pid_t pid = fork();
  if (pid < 0) return;  // a command that cannot be run is ignored
  if (pid == 0) {
    // The command gets the usual SIGPIPE behaviour and the marker of its
    // depth; a break ignored by this program stays ignored by it.
    signal(SIGPIPE, SIG_DFL);
    setenv(kDepthVariable, depth, 1);
    execl(shell, shell, "-c", cmd, static_cast<char*>(nullptr));
    _exit(127);
  }
  command_pid = pid;
  int wstatus = 0;
  pid_t r;
  do {
    r = waitpid(pid, &wstatus, 0);
  } while (r < 0 && errno == EINTR);
  command_pid = 0;
  // A command ended by a break ends this program as a break does.
  const bool interrupted = r == pid && ((WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == SIGINT) ||
                                        (WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 128 + SIGINT));
  if (interrupted) end_now(2);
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

namespace {
struct tm local_now() {
  time_t t = time(nullptr);
  struct tm tm;
  if (localtime_r(&t, &tm) == nullptr) memset(&tm, 0, sizeof tm);
  return tm;
}
}  // namespace

ClockDate clock_date() {
  struct tm tm = local_now();
  return ClockDate{static_cast<int32_t>(tm.tm_year + 1900), static_cast<int16_t>(tm.tm_mon + 1),
                   static_cast<int16_t>(tm.tm_mday)};
}

ClockTime clock_time() {
  struct tm tm = local_now();
  // A leap second (60) is shown as 59.
  int sec = tm.tm_sec > 59 ? 59 : tm.tm_sec;
  return ClockTime{static_cast<uint8_t>(tm.tm_hour), static_cast<uint8_t>(tm.tm_min),
                   static_cast<uint8_t>(sec)};
}

void program_base_name(const char* arg0, char* out, size_t cap) {
  if (cap == 0) return;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(arg0 ? arg0 : "");
  // A trail byte may be '\', so the text is walked character by character.
  size_t start = 0, i = 0;
  while (s[i]) {
    if (is_lead(s[i]) && s[i + 1]) {
      i += 2;
      continue;
    }
    if (s[i] == '/' || s[i] == '\\') start = i + 1;
    ++i;
  }
  size_t end = i, dot = i;
  for (size_t k = start; k < end;) {
    if (is_lead(s[k]) && s[k + 1]) {
      k += 2;
      continue;
    }
    if (s[k] == '.') dot = k;
    ++k;
  }
  // Cut to the capacity without splitting a double-byte character.
  size_t n = 0;
  for (size_t k = start; k < dot;) {
    size_t cl = (is_lead(s[k]) && k + 1 < dot) ? 2 : 1;
    if (n + cl > cap - 1) break;
    memcpy(out + n, s + k, cl);
    n += cl;
    k += cl;
  }
  out[n] = '\0';
}

void err_print_args(const char* format, const FmtArg* args, size_t count) {
  char buf[512];
  size_t n = format_args(buf, sizeof buf, format, args, count);
  err_write(buf, n);
}

bool sjis_to_locale(const char* sjis, char* out, size_t cap) {
  ensure_init();
  if (cap == 0) return false;
  size_t n = 0;
  Sink sink{out, cap - 1, &n, -1};
  emit_sjis(sink, sjis, strlen(sjis));
  if (sink.overflow) {
    out[0] = '\0';
    return false;
  }
  out[n] = '\0';
  return true;
}
