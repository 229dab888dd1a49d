// Error exit and warnings on standard error.
#include "platform/fatal.h"

#include "platform/platform.h"
#include "text/format.h"

// Errors and warnings are formatted into a 512-byte stack buffer, so a longer message is cut to
// 511 bytes; a fatal one then ends the program, a warning returns.
void err_print_args(const char* format, const FmtArg* args, size_t count) {
  char buf[512];
  size_t n = format_args(buf, sizeof buf, format, args, count);
  err_write(buf, n);
}

void fatal_args(const char* format, const FmtArg* args, size_t count) {
  err_print_args(format, args, count);
  program_exit(1);
}

void warn_args(const char* format, const FmtArg* args, size_t count) {
  err_print_args(format, args, count);
}
