// Signals: a break (SIGINT) ends the run at once with status 2 after the
// rest of the output, and every signal whose default action ends the
// program restores the terminal first and then ends it as the signal
// would have.
#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "platform/platform.h"
#include "platform/platform_internal.h"

namespace {

// What the caller of set_signal_cleanup has to undo.
void (*volatile signal_cleanup)() = nullptr;

}  // namespace

namespace platform_internal {

volatile sig_atomic_t break_pending = 0;

// The end by a break: the terminal restored, a command interrupted as well,
// the rest of the output written; status 2.
void finish_break() {
  sigset_t block;
  sigemptyset(&block);
  sigaddset(&block, SIGINT);
  sigprocmask(SIG_BLOCK, &block, nullptr);
  restore_terminal();
  if (signal_cleanup != nullptr) signal_cleanup();
  const pid_t child = command_pid;
  if (child > 0) kill(child, SIGINT);
  write_rest_of_stdout();
  _exit(2);
}

}  // namespace platform_internal

using namespace platform_internal;

namespace {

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

}  // namespace

namespace platform_internal {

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

}  // namespace platform_internal

void set_signal_cleanup(void (*cleanup)()) {
  install_ending_handlers();
  signal_cleanup = cleanup;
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
