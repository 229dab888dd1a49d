// Bounded text building for fixed slots: nothing is ever written past the
// slot, and a cut never splits a double-byte Shift-JIS character.
#pragma once

#include <cstddef>

// Length of the longest prefix of text (of at most max bytes) that ends on
// a character boundary.
size_t sjis_fit(const char* text, size_t max);
// Copies text into out (capacity cap), cut to fit.
void copy_cut(char* out, size_t cap, const char* text);
// Appends text, or its first len bytes, to the NUL-terminated slot.
void append_slot(char* slot, size_t cap, const char* text);
void append_bytes(char* slot, size_t cap, const char* text, size_t len);
