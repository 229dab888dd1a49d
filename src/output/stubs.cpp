// Temporary stand-ins until the output subsystem is written.
#include <cstdio>

#include "output/output.h"

// Text and single bytes go straight to standard output through stdio, while the column, date and
// paging calls return at once without printing or waiting, so a caller runs through them without a
// pause.
char filter_pattern[kFilterPattern] = {};
int16_t filter_sense = 1;
int16_t stop_after_match = 0;
void outf_args(const char* format, const FmtArg*, size_t) { fputs(format, stdout); }
int outc(int b) { putchar(b); return b; }
bool output_pending() { return false; }
void format_date_line(int16_t, const char*, DayNumber, int32_t, int16_t, int16_t, int16_t, int32_t, uint32_t) {}
void append_cycle_name(char*, size_t, const NameSlot*, int32_t, int16_t) {}
void append_stem_branch(char*, size_t, int32_t, int16_t) {}
int32_t calendar_step = 30;
void solar_column(int, DayNumber, int16_t) {}
void day_number_column(DayNumber) {}
void unix_column(DayNumber) {}
// Leaves an empty string, so that b can be read as text afterwards; with a null b or a cap of 0
// nothing is written.
void day_count_text(char* b, size_t cap, DayNumber, DayNumber) { if (b && cap) b[0] = 0; }
void difference_column(DayNumber) {}
uint8_t page_unit = 0;
int32_t pages_left = 0;
int32_t page_key = kNone;
int32_t pause_seconds = 0;
int16_t current_month = 0;
void page_check(const char*) {}
int16_t wait_key() { return 0; }
