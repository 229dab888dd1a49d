// Printing through the line pipeline, as the era lookup lists its entries.
// This is the one call from the lunisolar subsystem up into the output.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/format.h"

// Formats text into the pending line; each completed line runs through the
// pipeline (prefix, annotation, paging, filter, sink).
void outf_args(const char* format, const FmtArg* args, size_t count);
template <class... A>
void outf(const char* format, A... a) {
  if constexpr (sizeof...(A) == 0) {
    outf_args(format, nullptr, 0);
  } else {
    const FmtArg args[] = {fmt_arg(a)...};
    outf_args(format, args, sizeof...(A));
  }
}
int outc(int byte);
// The same as count calls of outc(byte); nothing when count is 0 or less.
void outc_repeat(int byte, int32_t count);

// A line "!command text": command is the user's command (the co-program)
// and runs as written; each word of the formatted text is one argument.
void outf_command_args(const char* command, const char* format, const FmtArg* args, size_t count);
template <class... A>
void outf_command(const char* command, const char* format, A... a) {
  if constexpr (sizeof...(A) == 0) {
    outf_command_args(command, format, nullptr, 0);
  } else {
    const FmtArg args[] = {fmt_arg(a)...};
    outf_command_args(command, format, args, sizeof...(A));
  }
}

extern int16_t list_mode;  // while set, the pipeline skips annotations
