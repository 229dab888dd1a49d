// Commands: a line for the shell runs through /bin/sh -c (or COMSPEC) by
// fork and exec, its data words quoted so that they stay data.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/fatal.h"
#include "platform/platform.h"
#include "platform/platform_internal.h"
#include "platform/platform_test.h"
#include "text/encode.h"
#include "text/format.h"

namespace platform_internal {

volatile pid_t command_pid = 0;
int command_depth = 0;
bool no_commands = false;

}  // namespace platform_internal

using namespace platform_internal;

namespace {

// Quotes a word for the POSIX shell: 'word', a quote inside written as
// '\''. A quote byte is never part of a double-byte character.
void put_quoted(ByteSink& sink, const char* text, size_t len) {
  sink.put('\'');
  size_t start = 0;
  for (size_t i = 0; i <= len; ++i) {
    if (i < len && text[i] != '\'') continue;
    encode_sjis(sink, text + start, i - start);
    if (i < len) {
      for (const char* q = "'\\''"; *q; ++q) sink.put(*q);
    }
    start = i + 1;
  }
  sink.put('\'');
}


}  // namespace

void platform_set_no_commands(bool on) { no_commands = on; }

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
  ByteSink sink = fixed_sink(cmd, sizeof cmd - 1, &n);
  // The user's command as written; this program's own name there becomes
  // its own path, so that the same program runs whatever PATH holds.
  const size_t clen = strlen(command);
  if (self_len > 0 && self_at + self_len <= clen && self_path[0] != '\0') {
    encode_sjis(sink, command, self_at);
    sink.put('\'');
    for (const char* p = self_path; *p; ++p) {
      if (*p == '\'') {
        for (const char* q = "'\\''"; *q; ++q) sink.put(*q);
      } else {
        sink.put(*p);
      }
    }
    sink.put('\'');
    encode_sjis(sink, command + self_at + self_len, clen - self_at - self_len);
  } else {
    encode_sjis(sink, command, clen);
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
