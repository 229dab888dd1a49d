// Temporary stand-ins until the driver is written.
#include <cstdio>
#include <cstdlib>

#include "driver/driver.h"
#include "driver/fatal.h"

// Inert definitions of the driver's globals and functions: apply_word takes no word, in_range
// accepts every day, and only the two message functions print.
char program_name[kNameSlot] = "zarnlt";
uint8_t repeat_unit = 'D';
int32_t repeat_count = 0;
int32_t repeat_divisor = 1;
int32_t repeat_limit = 1;
int16_t column_tracking = 1;
int16_t per_line = 1;
int16_t title_columns = 1;
int16_t apply_word(const char*) { return 0; }
void prepare_arguments(int, char**) {}
int16_t render_letter(const char*, DayNumber) { return 0; }
int in_range(DayNumber, int, int32_t, int32_t) { return 1; }
void track_page(int32_t, int16_t, int16_t) {}
int run_program(int, char**) { return 0; }
// The format is printed as it stands, its arguments unexpanded; exit keeps callers from running
// on.
void fatal_args(const char* format, const FmtArg*, size_t) { fputs(format, stderr); exit(1); }
void warn_args(const char* format, const FmtArg*, size_t) { fputs(format, stderr); }
