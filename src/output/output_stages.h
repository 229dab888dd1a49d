// Stages of the line pipeline that later parts of the output subsystem fill.
#pragma once

#include <cstddef>

// Comment-file annotations of a line holding the marker '^' (line is a
// buffer of cap bytes). Returns false when the line is to be discarded.
bool annotate_line(char* line, size_t cap);

// Draws a line beginning with '*' into the month grid.
void month_form(const char* line);

