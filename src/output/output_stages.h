// Stages of the line pipeline that later parts of the output subsystem fill.
#pragma once

#include <cstddef>
#include <cstdint>

// Comment-file annotations of a line holding the marker '^' (line is a
// buffer of cap bytes). Returns false when the line is to be discarded.
bool annotate_line(char* line, size_t cap);
// Whether annotate_line finds a line's entries through the index (the
// default) or walks every entry of the file; the notes are the same.
void use_annotation_index(bool on);
// Whether a date operand that takes the year of the day shown (a month name
// with a day) is read once a year and kept (the default) or read for every
// line; the notes are the same.
void use_annotation_year_memo(bool on);

// Draws a line beginning with '*' into the month grid.
void month_form(const char* line);


// Month form state: the month whose title was printed last (0x8000: none),
// reset by every page change so that a new page starts a new title.
constexpr int16_t kNoFormMonth = static_cast<int16_t>(0x8000);
extern int16_t form_month;
// The column of the last cell printed in the current row; -1 at its start.
extern int16_t form_column;

// Byte k (0 to 7) of the month form parameters (settings dCv and DCv):
// positions in the line and the cell width.
int8_t form_param(int k);
// The line from a position on; a position outside the line gives the
// empty text.
const char* line_from(const char* line, int position);

// Formats onto standard output directly, past the pipeline (headings and
// month grids); the format is a setting, read by the checked formatter.
void print_direct(const char* format, const char* text = nullptr, const char* text2 = nullptr);
