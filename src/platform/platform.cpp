// The POSIX layer: locale conversion, buffered output, signals, keyboard,
// clock and the shell.
#include "platform/platform.h"

#include <iconv.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "platform/platform_test.h"

namespace {

const iconv_t kNoIconv = reinterpret_cast<iconv_t>(-1);

bool initialised = false;
bool passthrough = false;          // the locale itself is Shift-JIS
iconv_t to_sjis = kNoIconv;        // locale -> CP932
iconv_t from_sjis = kNoIconv;      // CP932 -> locale
int out_fd = 1;
int err_fd = 2;

// Standard output is gathered here and written when full or flushed.
constexpr size_t kOutCap = 64 * 1024;
char out_buf[kOutCap];
size_t out_len = 0;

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

void close_iconv() {
  if (to_sjis != kNoIconv) iconv_close(to_sjis);
  if (from_sjis != kNoIconv) iconv_close(from_sjis);
  to_sjis = from_sjis = kNoIconv;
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

void write_all(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      // Once the reader of standard output is gone nothing more can be
      // shown: end quietly instead of running on (an endless repeat would
      // never stop). Other write errors are ignored.
      if (errno == EPIPE && fd == out_fd) _exit(0);
      return;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
}

// A byte buffer that is written to fd whenever it fills up.
struct Sink {
  char* buf;
  size_t cap;
  size_t* len;
  int fd;             // -1: a fixed buffer that must not overflow
  bool overflow = false;
  void flush() {
    if (fd < 0) overflow = true;
    else write_all(fd, buf, *len);
    *len = 0;
  }
  void put(char c) {
    if (*len >= cap) flush();
    buf[(*len)++] = c;
  }
};

// Converts Shift-JIS into the locale encoding onto sink; bytes that are not
// Shift-JIS, or characters the locale cannot show, become '?'.
void emit_sjis(Sink& sink, const char* sjis, size_t len) {
  const unsigned char* s = reinterpret_cast<const unsigned char*>(sjis);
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
    if (passthrough || from_sjis == kNoIconv) {
      for (; i < j; ++i) sink.put(static_cast<char>(s[i]));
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

enum class Conv { kOk, kUnconvertible, kTooLong };

// Locale text to Shift-JIS in out (room for cap - 1 bytes and the NUL).
Conv to_sjis_text(const char* text, char* out, size_t cap) {
  size_t n = strlen(text);
  if (cap == 0) return Conv::kTooLong;
  if (passthrough || to_sjis == kNoIconv) {
    if (n >= cap) return Conv::kTooLong;
    memcpy(out, text, n + 1);
    return Conv::kOk;
  }
  iconv(to_sjis, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(text);
  size_t in_left = n;
  char* o = out;
  size_t o_left = cap - 1;
  if (iconv(to_sjis, &in, &in_left, &o, &o_left) == static_cast<size_t>(-1) ||
      iconv(to_sjis, nullptr, nullptr, &o, &o_left) == static_cast<size_t>(-1)) {
    Conv c = errno == E2BIG ? Conv::kTooLong : Conv::kUnconvertible;
    iconv(to_sjis, nullptr, nullptr, nullptr, nullptr);
    return c;
  }
  *o = '\0';
  return Conv::kOk;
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

// A heap copy of a locale word in Shift-JIS; ends the program when a
// character has no Shift-JIS form.
char* sjis_copy(const char* word) {
  size_t cap = 2 * strlen(word) + 8;
  for (;;) {
    char* copy = new_copy(cap);
    Conv c = to_sjis_text(word, copy, cap);
    if (c == Conv::kOk) return keep_copy(copy);
    drop_copy(copy);
    if (c == Conv::kUnconvertible) {
      static const char msg[] = "シフトJISで表せない文字があります: ";
      err_write(msg, sizeof msg - 1);
      // The word as given: it has no Shift-JIS form to convert back from.
      write_all(err_fd, word, strlen(word));
      write_all(err_fd, "\n", 1);
      program_exit(1);
    }
    cap *= 2;
  }
}

void on_break(int) {
  write_all(out_fd, out_buf, out_len);
  _exit(2);
}

}  // namespace

bool platform_set_codeset(const char* codeset) {
  initialised = true;
  close_iconv();
  passthrough = is_sjis_codeset(codeset);
  if (passthrough) return true;
  const char* name = is_plain_codeset(codeset) ? "UTF-8" : codeset;
  to_sjis = iconv_open("CP932", name);
  from_sjis = iconv_open(name, "CP932");
  if (to_sjis == kNoIconv || from_sjis == kNoIconv) {
    close_iconv();
    // An encoding iconv does not know: fall back to UTF-8.
    to_sjis = iconv_open("CP932", "UTF-8");
    from_sjis = iconv_open("UTF-8", "CP932");
    if (to_sjis == kNoIconv || from_sjis == kNoIconv) {
      close_iconv();
      return false;
    }
  }
  return true;
}

void platform_set_fds(int out, int err) {
  out_fd = out;
  err_fd = err;
}

void platform_init() {
  setlocale(LC_ALL, "");
  // A closed pipe on standard output is an ignored write error, not a signal.
  signal(SIGPIPE, SIG_IGN);
  const char* cs = nl_langinfo(CODESET);
  platform_set_codeset(cs ? cs : "");
}

char** platform_arguments(int argc, char** argv) {
  ensure_init();
  if (argc < 0) argc = 0;
  char** words = reinterpret_cast<char**>(keep_copy(new_copy((static_cast<size_t>(argc) + 1) * sizeof(char*))));
  for (int k = 0; k < argc; ++k) words[k] = sjis_copy(argv[k] ? argv[k] : "");
  words[argc] = nullptr;
  return words;
}

const char* platform_getenv(const char* name) {
  ensure_init();
  const char* v = getenv(name);
  return v ? sjis_copy(v) : nullptr;
}

bool locale_to_sjis(const char* in, char* out, size_t cap) {
  ensure_init();
  if (to_sjis_text(in, out, cap) == Conv::kOk) return true;
  if (cap > 0) out[0] = '\0';
  return false;
}

void out_write(const char* sjis, size_t len) {
  ensure_init();
  Sink sink{out_buf, kOutCap, &out_len, out_fd};
  emit_sjis(sink, sjis, len);
}

void out_flush() {
  write_all(out_fd, out_buf, out_len);
  out_len = 0;
}

void err_write(const char* sjis, size_t len) {
  ensure_init();
  out_flush();
  char buf[1024];
  size_t n = 0;
  Sink sink{buf, sizeof buf, &n, err_fd};
  emit_sjis(sink, sjis, len);
  sink.flush();
}

void program_exit(int status) {
  out_flush();
  exit(status);
}

void run_command(const char* sjis) {
  ensure_init();
  out_flush();
  // Command lines are output lines of a few hundred bytes; one that does not
  // fit after conversion is not run rather than run cut.
  char cmd[4096];
  size_t n = 0;
  Sink sink{cmd, sizeof cmd - 1, &n, -1};
  emit_sjis(sink, sjis, strlen(sjis));
  if (sink.overflow) return;
  cmd[n] = '\0';
  // The command gets the usual SIGPIPE behaviour, not our ignored one.
  struct sigaction ignore_pipe, dfl;
  memset(&dfl, 0, sizeof dfl);
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGPIPE, &dfl, &ignore_pipe);
  if (system(cmd) == -1) {
    // The result of a command is not used.
  }
  sigaction(SIGPIPE, &ignore_pipe, nullptr);
}

void install_break_handler() {
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_handler = on_break;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
}

bool key_waiting() {
  if (!isatty(0)) return false;
  struct pollfd p = {0, POLLIN, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
}

void idle_wait(int milliseconds) {
  if (isatty(0)) {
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
