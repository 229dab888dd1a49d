// The whole program where it meets the system: breaks, a blocked standard
// output, commands, pauses on a terminal, an empty argument vector.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "platform/platform.h"
#include "../support/read_all.h"
#include "../support/terminal_modes.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

// Starts the program with the words; standard output goes to out_fd.
pid_t start(const std::vector<std::string>& words, int out_fd, bool ignore_break = false) {
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out_fd, 1);
    const int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    dup2(null_fd, 2);
    if (ignore_break) signal(SIGINT, SIG_IGN);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(ZARNLT_BINARY));
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    setenv("LANG", "C.UTF-8", 1);
    execv(ZARNLT_BINARY, argv.data());
    _exit(127);
  }
  return pid;
}

int status_of(pid_t pid) {
  int ws = 0;
  waitpid(pid, &ws, 0);
  return WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
}

std::string output_of(const std::vector<std::string>& words) {
  int p[2];
  EXPECT_EQ(pipe(p), 0);
  const pid_t pid = start(words, p[1]);
  close(p[1]);
  std::string out = read_all(p[0]);
  close(p[0]);
  status_of(pid);
  return out;
}

TEST(Boundary, BreakWhileOutputIsBlockedWritesOnlyTheRest) {
  const std::string expected = output_of({"*(8000)", "/g", "2000", "1", "1"});
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  const pid_t pid = start({"*", "/g", "2000", "1", "1"}, p[1]);
  close(p[1]);
  usleep(300 * 1000);  // the pipe is full and the program waits in write
  kill(pid, SIGINT);
  const std::string got = read_all(p[0]);
  close(p[0]);
  EXPECT_EQ(status_of(pid), 2);
  ASSERT_GT(got.size(), 65536u) << got.size() << " of " << expected.size();
  ASSERT_LE(got.size(), expected.size());
  size_t same = 0;
  while (same < got.size() && got[same] == expected[same]) ++same;
  EXPECT_EQ(same, got.size()) << "output repeated or lost at the break, of " << got.size();
}

TEST(Boundary, BreakDuringACommandEndsTheProgram) {
  const int null_fd = open("/dev/null", O_WRONLY);
  const auto t0 = Clock::now();
  // The break goes to the program alone, not to its command. The command
  // ends in ':', which takes the rest of the line as its arguments (a '#'
  // on the command line would become a ',').
  const pid_t pid = start({"~!sleep 5; :", "/g", "2000", "1", "1"}, null_fd);
  usleep(300 * 1000);
  kill(pid, SIGINT);
  EXPECT_EQ(status_of(pid), 2);
  EXPECT_LT(seconds_since(t0), 3.0);
  close(null_fd);
}

TEST(Boundary, BreakIgnoredAtStartStaysIgnored) {
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  const pid_t pid = start({"~!sleep 0.5; echo done; :", "/g", "2000", "1", "1"}, p[1], true);
  close(p[1]);
  usleep(150 * 1000);
  kill(pid, SIGINT);
  EXPECT_EQ(read_all(p[0]), "done\n");
  close(p[0]);
  EXPECT_EQ(status_of(pid), 0);
}

// Reads from fd until the text holds `want` or the time is up.
bool read_until(int fd, std::string& text, const std::string& want, double limit) {
  const auto t0 = Clock::now();
  while (text.find(want) == std::string::npos) {
    if (seconds_since(t0) > limit) return false;
    struct pollfd pf = {fd, POLLIN, 0};
    if (poll(&pf, 1, 50) <= 0) continue;
    char buf[1024];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return text.find(want) != std::string::npos;
    text.append(buf, static_cast<size_t>(n));
  }
  return true;
}

TEST(Boundary, PauseOnATerminalTakesOneKeyWithoutEcho) {
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setenv("LANG", "C.UTF-8", 1);
    // Three framed days with pauses of up to three seconds between them.
    execl(ZARNLT_BINARY, ZARNLT_BINARY, "*)3(3)", "/gj", "2000", "1", "1", static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string text;
  ASSERT_TRUE(read_until(master, text, "2000   1  1", 5.0)) << text;
  usleep(300 * 1000);  // the program now waits for a key
  const auto typed = Clock::now();
  ASSERT_EQ(write(master, "ab", 2), 2);
  // One key, no Enter, ends the first pause at once.
  // (A pause that ran its time would last at least two seconds.)
  ASSERT_TRUE(read_until(master, text, "2000   1  2", 1.8)) << text;
  EXPECT_LT(seconds_since(typed), 1.8);
  // The 'b' typed after it was dropped: the second pause runs its time.
  ASSERT_TRUE(read_until(master, text, "2000   1  3", 5.0)) << text;
  EXPECT_GT(seconds_since(typed), 1.9);
  EXPECT_EQ(text.find("ab"), std::string::npos) << "the keys were echoed";
  EXPECT_EQ(status_of(pid), 0);
  // The terminal has its modes back.
  struct termios t;
  if (tcgetattr(master, &t) == 0) {
    EXPECT_NE(t.c_lflag & ICANON, 0u);
    EXPECT_NE(t.c_lflag & ECHO, 0u);
  }
  close(master);
}

// A signal that ends the program during a pause leaves the terminal in the
// modes it had: the program restores them, then ends as the signal would.
TEST(Boundary, SignalsDuringAPauseLeaveTheTerminalAsItWas) {
  struct Row {
    int sig;
    bool by_signal;  // ends by the signal itself (else with status 2)
  };
  // Every signal whose default action ends a program: those that end it,
  // those that also write a core, and the realtime ones (the first, one
  // inside, the last). SIGINT is the break.
  const std::vector<Row> rows = {
      {SIGTERM, true},  {SIGHUP, true},  {SIGQUIT, true},     {SIGIO, true},         {SIGPWR, true},
      {SIGSTKFLT, true}, {SIGALRM, true}, {SIGUSR1, true},     {SIGUSR2, true},       {SIGVTALRM, true},
      {SIGPROF, true},  {SIGXCPU, true}, {SIGXFSZ, true},     {SIGRTMIN, true},      {SIGRTMIN + 5, true},
      {SIGRTMAX, true}, {SIGSEGV, true}, {SIGBUS, true},      {SIGFPE, true},        {SIGILL, true},
      {SIGABRT, true},  {SIGTRAP, true}, {SIGSYS, true},      {SIGINT, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.sig) + " " + strsignal(row.sig));
    // The program starts when the terminal's modes have been read: a fast
    // one would otherwise be in its first pause already.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(go[1]);
      char c;
      if (read(go[0], &c, 1) != 1) _exit(95);
      close(go[0]);
      setenv("LANG", "C.UTF-8", 1);
      // A sanitizer build would take the fault signals sent for its own
      // report; here they are to end the program as they do in a plain one.
      std::string asan = getenv("ASAN_OPTIONS") != nullptr ? getenv("ASAN_OPTIONS") : "";
      asan += ":handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0:handle_sigtrap=0";
      setenv("ASAN_OPTIONS", asan.c_str(), 1);
      const struct rlimit no_core = {0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      // Three framed days with pauses of up to five seconds between them.
      execl(ZARNLT_BINARY, ZARNLT_BINARY, "*)5(3)", "2000", "1", "1", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(go[0]);
    struct termios before;
    ASSERT_EQ(tcgetattr(master, &before), 0);
    ASSERT_NE(before.c_lflag & ICANON, 0u);
    ASSERT_NE(before.c_lflag & ECHO, 0u);
    ASSERT_EQ(write(go[1], "g", 1), 1);
    close(go[1]);
    std::string text;
    ASSERT_TRUE(read_until(master, text, "January", 5.0)) << text;
    // The first pause: the program has taken the terminal out of its modes.
    const auto t0 = Clock::now();
    struct termios during;
    do {
      ASSERT_EQ(tcgetattr(master, &during), 0);
      ASSERT_LT(seconds_since(t0), 4.0) << "no pause began";
      usleep(10 * 1000);
    } while ((during.c_lflag & (ICANON | ECHO)) != 0);
    ASSERT_EQ(kill(pid, row.sig), 0);
    int wstatus = 0;
    ASSERT_EQ(waitpid(pid, &wstatus, 0), pid);
    if (row.by_signal) {
      ASSERT_TRUE(WIFSIGNALED(wstatus)) << wstatus;
      EXPECT_EQ(WTERMSIG(wstatus), row.sig);
    } else {
      ASSERT_TRUE(WIFEXITED(wstatus)) << wstatus;
      EXPECT_EQ(WEXITSTATUS(wstatus), 2);
    }
    expect_modes_as_before(master, before);
    close(master);
  }
}

TEST(Boundary, UnwritableOutputEndsTheRunWithAMessage) {
  struct Row {
    std::vector<std::string> words;
    bool closed;  // standard output not open at all (else /dev/full)
    int error;
  };
  // One block, and an endless repeat that would never stop on its own.
  const Row rows[] = {
      {{"2000", "1", "1"}, false, ENOSPC},
      {{"*"}, false, ENOSPC},
      {{"2000", "1", "1"}, true, EBADF},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.words[0] + (row.closed ? " closed" : " full"));
    int err[2];
    ASSERT_EQ(pipe(err), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      if (row.closed) {
        close(1);
      } else {
        dup2(open("/dev/full", O_WRONLY), 1);
      }
      dup2(err[1], 2);
      std::vector<char*> argv = {const_cast<char*>(ZARNLT_BINARY)};
      for (const std::string& w : row.words) argv.push_back(const_cast<char*>(w.c_str()));
      argv.push_back(nullptr);
      setenv("LANG", "C.UTF-8", 1);
      execv(ZARNLT_BINARY, argv.data());
      _exit(127);
    }
    close(err[1]);
    const std::string message = read_all(err[0]);
    close(err[0]);
    EXPECT_EQ(status_of(pid), 1);
    EXPECT_EQ(message, std::string("標準出力に書き込めません: ") + strerror(row.error) + "\n");
  }
}

TEST(Boundary, NoArgumentsAtAllIsAnEmptyCommandLine) {
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(p[1], 1);
    char* none[] = {nullptr};
    program_exit(run_program(0, none));
  }
  close(p[1]);
  const std::string out = read_all(p[0]);
  close(p[0]);
  EXPECT_EQ(status_of(pid), 0);
  // Today's framed block.
  EXPECT_EQ(out.rfind("=====", 0), 0u) << out;
  EXPECT_NE(out.find("\xe3\x83\xa6\xe3\x83\xaa\xe3\x82\xa6\xe3\x82\xb9" /* ユリウス */), std::string::npos) << out;
}

}  // namespace
