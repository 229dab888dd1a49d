// Faults of the program itself during a pause on a terminal: the terminal
// gets its modes back, and the fault then ends the program as it would have
// without the handler (by the signal, with its core), or, in a sanitizer
// build, the sanitizer takes it and reports it as before.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "../support/terminal_modes.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZARNLT_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZARNLT_TEST_SANITIZED 1
#endif
#endif

namespace {

volatile int zero = 0;
volatile int sink = 0;
volatile int one = 1;

// A store to a page that may not be written.
void write_to_a_closed_page() {
  void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (page == MAP_FAILED) _exit(96);
  *static_cast<volatile int*>(page) = 1;
}
// The processor's own fault, not the sanitizer's check before it.
__attribute__((no_sanitize("undefined"))) void divide_by_zero() { sink = one / zero; }
void call_abort() { abort(); }
// Deeper than any stack: the fault comes when the stack has run out, and
// the handler must still find room to run.
__attribute__((noinline)) int deeper(int n) {
  volatile char frame[512];
  frame[0] = static_cast<char>(n);
  return zero == 0 ? deeper(n + 1) + frame[0] : 0;
}
void overflow_the_stack() { sink = deeper(0); }

TEST(PlatformSignals, OwnFaultsDuringAPauseGiveTheTerminalItsModesBack) {
  struct Row {
    const char* what;
    void (*fault)();
    int sig;
  };
  const Row rows[] = {
      {"a write to a page that may not be written", write_to_a_closed_page, SIGSEGV},
      {"a stack that runs out", overflow_the_stack, SIGSEGV},
      {"an integer division by zero", divide_by_zero, SIGFPE},
      {"abort", call_abort, SIGABRT},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(go[1]);
      const struct rlimit no_core = {0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      char c;
      if (read(go[0], &c, 1) != 1) _exit(95);
      pause_terminal(true);
      struct termios t;
      if (tcgetattr(0, &t) != 0 || (t.c_lflag & (ICANON | ECHO)) != 0) _exit(98);
      row.fault();
      _exit(99);
    }
    close(go[0]);
    struct termios before;
    ASSERT_EQ(tcgetattr(master, &before), 0);
    ASSERT_NE(before.c_lflag & ECHO, 0u);
    ASSERT_EQ(write(go[1], "g", 1), 1);
    close(go[1]);
    // What the child writes (a sanitizer's report) is read away, so that
    // it never waits for room on the terminal.
    std::string text;
    for (;;) {
      struct pollfd pf = {master, POLLIN, 0};
      if (poll(&pf, 1, 10000) <= 0) break;
      char buf[4096];
      const ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;
      text.append(buf, static_cast<size_t>(n));
    }
    int wstatus = 0;
    ASSERT_EQ(waitpid(pid, &wstatus, 0), pid);
#ifdef ZARNLT_TEST_SANITIZED
    // The sanitizer's own report, or the signal where it leaves it alone.
    if (WIFSIGNALED(wstatus)) {
      EXPECT_EQ(WTERMSIG(wstatus), row.sig);
    } else {
      ASSERT_TRUE(WIFEXITED(wstatus)) << wstatus;
      EXPECT_NE(WEXITSTATUS(wstatus), 0);
      EXPECT_LT(WEXITSTATUS(wstatus), 95) << text;
      EXPECT_NE(text.find("Sanitizer"), std::string::npos) << text;
    }
#else
    ASSERT_TRUE(WIFSIGNALED(wstatus)) << wstatus << " " << text;
    EXPECT_EQ(WTERMSIG(wstatus), row.sig);
#endif
    expect_modes_as_before(master, before);
    close(master);
  }
}

}  // namespace
