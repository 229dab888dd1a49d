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
