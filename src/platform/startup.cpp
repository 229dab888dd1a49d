// Start-up and the environment: the locale's codeset, the descriptors held
// open, the command-line words and environment values converted into
// Shift-JIS copies that live for the rest of the run, and the conversions
// of text between the locale and Shift-JIS.
#include <fcntl.h>
#include <langinfo.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/platform.h"
#include "platform/platform_internal.h"
#include "platform/platform_test.h"
#include "text/converters.h"
#include "text/encode.h"
#include "text/intake.h"
#include "text/sjis.h"

namespace platform_internal {

char self_path[4096];

}  // namespace platform_internal

using namespace platform_internal;

namespace {

bool initialised = false;
bool codeset_held = false;  // platform_hold_codeset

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
      err_write_raw(text, len);
      err_write_raw("\n", 1);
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

namespace platform_internal {

void ensure_init() {
  if (!initialised) platform_init();
}

}  // namespace platform_internal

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

void platform_hold_codeset(bool on) { codeset_held = on; }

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
    if (fd == 1) note_stdout_missing();
  }
  // Only the codeset of the character type is used at start-up; it is
  // asked of the C library (loading the locale) only when the environment
  // does not show it.
  const bool utf8 = environment_means_utf8();
  if (!utf8 && !codeset_held) setlocale(LC_CTYPE, "");
  // A closed pipe on standard output is a write error, not a signal.
  signal(SIGPIPE, SIG_IGN);
  note_stdin_terminal();
  const char* cs = utf8 ? "UTF-8" : nl_langinfo(CODESET);
  if (!codeset_held) platform_set_codeset(cs ? cs : "");
  const char* depth = getenv(kDepthVariable);
  command_depth = depth != nullptr ? atoi(depth) : 0;
  const ssize_t n = readlink("/proc/self/exe", self_path, sizeof self_path - 1);
  self_path[n > 0 ? n : 0] = '\0';
}

const char* self_program_path() {
  ensure_init();
  return self_path;
}

const void* platform_copies_mark() { return kept; }

void platform_copies_release(const void* mark) {
  while (kept != nullptr && kept != mark) {
    Kept* k = kept;
    kept = k->prev;
    k->~Kept();
    delete[] reinterpret_cast<char*>(k);
  }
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
