// fatal: the error exit of the program (message on standard error, status 1).
#pragma once

#include "text/format.h"

[[noreturn]] void fatal_args(const char* format, const FmtArg* args, size_t count);

template <class... A>
[[noreturn]] void fatal(const char* format, A... a) {
  if constexpr (sizeof...(A) == 0) {
    fatal_args(format, nullptr, 0);
  } else {
    const FmtArg args[] = {fmt_arg(a)...};
    fatal_args(format, args, sizeof...(A));
  }
}

// A warning or note on standard error; processing goes on.
void warn_args(const char* format, const FmtArg* args, size_t count);
template <class... A>
void warn(const char* format, A... a) {
  if constexpr (sizeof...(A) == 0) {
    warn_args(format, nullptr, 0);
  } else {
    const FmtArg args[] = {fmt_arg(a)...};
    warn_args(format, args, sizeof...(A));
  }
}

// A failed allocation anywhere ends the program with a message that names
// what it was doing and status 1, never by an abort. install_memory_handler
// sets this up at start-up (and keeps a little memory aside, which the end
// then has to work with); a MemoryTask names what is being done while it
// lives: a task and the file it concerns (or ""), both kept by pointer. The
// task before it comes back when it ends.
void install_memory_handler();
class MemoryTask {
 public:
  MemoryTask(const char* what, const char* name);
  ~MemoryTask();
  MemoryTask(const MemoryTask&) = delete;
  MemoryTask& operator=(const MemoryTask&) = delete;

 private:
  const char* what_;
  const char* name_;
};
