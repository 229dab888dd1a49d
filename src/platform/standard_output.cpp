// Standard output and standard error: output gathered in a buffer and
// written in the locale's encoding when full or flushed, what a failed
// write does (a closed pipe ends the run quietly, any other failure is
// reported once and ends it with status 1), messages on standard error,
// and the end of the program.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "platform/platform_internal.h"
#include "platform/platform_test.h"
#include "text/converters.h"
#include "text/encode.h"

namespace platform_internal {

volatile sig_atomic_t out_writing = 0;

}  // namespace platform_internal

using namespace platform_internal;

namespace {

int out_fd = 1;
int err_fd = 2;

// Standard output is gathered here and written when full or flushed.
constexpr size_t kOutCap = 64 * 1024;
char out_buf[kOutCap];
size_t out_len = 0;
// Bytes of out_buf already written while a flush is under way, so that a
// break in the middle of it writes only the rest. A break that comes while
// write(2) runs is only noted: the count is known once write returns.
volatile size_t out_done = 0;

// State of standard output: the reader went away (a closed pipe: output
// stops quietly), or a write failed and has been reported.
volatile sig_atomic_t out_closed = 0;
volatile sig_atomic_t out_failed = 0;
// Standard output was not open at start; its first write reports it.
bool out_missing = false;

void (*exit_hook)(int status) = nullptr;
void (*exit_trap)(int) = nullptr;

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

void emit_sjis_err(const char* sjis, size_t len) {
  char buf[1024];
  size_t n = 0;
  ByteSink sink = fd_sink(buf, sizeof buf, &n, err_fd);
  encode_sjis(sink, sjis, len);
  sink.flush();
}

void err_write_raw(const char* text, size_t len) { write_all(err_fd, text, len); }

void note_stdout_missing() { out_missing = true; }

void write_rest_of_stdout() {
  out_writing = 0;
  const size_t len = out_len;
  const size_t done = out_done;
  if (!out_closed && !out_failed && !out_missing && len > done) write_fd(out_fd, out_buf + done, len - done, nullptr);
}

void end_now(int status) {
  restore_terminal();
  if (exit_trap != nullptr) exit_trap(status);
  exit(status);
}

}  // namespace platform_internal

void platform_set_fds(int out, int err) {
  out_fd = out;
  err_fd = err;
}

int platform_set_err_fd(int err) {
  const int before = err_fd;
  err_fd = err;
  return before;
}

void platform_set_exit_hook(void (*hook)(int status)) { exit_hook = hook; }
void platform_set_exit_trap(void (*trap)(int)) { exit_trap = trap; }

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
