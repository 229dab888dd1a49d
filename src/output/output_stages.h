// Stages of the line pipeline and text helpers shared inside the output
// subsystem.
#pragma once

#include <cstddef>

// Comment-file annotations of a line holding the marker '^' (line is a
// buffer of cap bytes). Returns false when the line is to be discarded.
bool annotate_line(char* line, size_t cap);

// Draws a line beginning with '*' into the month grid.
void month_form(const char* line);

// Appends text to the NUL-terminated buffer of cap bytes; what does not fit
// is cut at a character boundary, so no double-byte character is split.
void append_text(char* buffer, size_t cap, const char* text);
// Copies at most len bytes of text (and never past its NUL) into buffer,
// cut like append_text.
void copy_text(char* buffer, size_t cap, const char* text, size_t len);
