// Temporary stand-ins until the platform layer is written.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

// Ignores the arguments and copies the format text as it stands, cut to cap - 1 bytes.
size_t format_args(char* out, size_t cap, const char* format, const FmtArg*, size_t) {
  // With no room snprintf stores nothing, not even a terminator, and the strlen below would read
  // past the buffer.
  if (cap == 0) return 0;
  snprintf(out, cap, "%s", format);
  // Counts what was stored: "abcdef" with cap 4 gives 3, where snprintf itself would return 6.
  return strlen(out);
}
void platform_init() {}
char** platform_arguments(int, char** argv) { return argv; }
const char* platform_getenv(const char* name) { return getenv(name); }
bool locale_to_sjis(const char* in, char* out, size_t cap) { snprintf(out, cap, "%s", in); return true; }
void out_write(const char* s, size_t n) { fwrite(s, 1, n, stdout); }
void err_write(const char* s, size_t n) { fwrite(s, 1, n, stderr); }
void out_flush() { fflush(stdout); }
void program_exit(int status) { fflush(stdout); exit(status); }
// The flush puts text still buffered here ahead of the command's own output.
void run_command(const char* c) { fflush(stdout); if (system(c)) {} }
void install_break_handler() {}
bool key_waiting() { return false; }
int read_key() { return -1; }
ClockDate clock_date() { return {2000, 1, 1}; }
ClockTime clock_time() { return {0, 0, 0}; }
void program_base_name(const char* arg0, char* out, size_t cap) { snprintf(out, cap, "%s", arg0); }
void err_print_args(const char* format, const FmtArg*, size_t) { fputs(format, stderr); }
