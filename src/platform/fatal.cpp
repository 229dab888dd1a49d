// Error exit and warnings on standard error.
#include "platform/fatal.h"

#include "platform/platform.h"

void fatal_args(const char* format, const FmtArg* args, size_t count) {
  err_print_args(format, args, count);
  program_exit(1);
}

void warn_args(const char* format, const FmtArg* args, size_t count) {
  err_print_args(format, args, count);
}
