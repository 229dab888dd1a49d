/*
 * Cuts text for fixed slots: sjis_fit measures what fits, copy_cut copies and terminates it, and
 * append_slot does the same on the slot's free tail.
 */
#include "driver/text.h"

#include <cstring>

#include "input/input.h"

size_t sjis_fit(const char* text, size_t max) {
  size_t i = 0;
  while (text[i] != '\0') {
    // A lead byte right before the NUL counts as one, or the scan would step over the terminator.
    const size_t width =
        is_sjis_lead(static_cast<unsigned char>(text[i])) && text[i + 1] != '\0' ? 2 : 1;
    if (i + width > max) break;
    i += width;
  }
  return i;
}

void copy_cut(char* out, size_t cap, const char* text) {
  if (cap == 0) return;
  const size_t n = sjis_fit(text, cap - 1);
  memcpy(out, text, n);
  out[n] = '\0';
}

void append_bytes(char* slot, size_t cap, const char* text, size_t len) {
  const size_t used = strnlen(slot, cap - 1);
  size_t n = 0;
  while (n < len && text[n] != '\0') ++n;
  if (used + n > cap - 1) n = cap - 1 - used;
  memcpy(slot + used, text, n);
  slot[used + n] = '\0';
}

void append_slot(char* slot, size_t cap, const char* text) {
  // At most cap - 1, so copy_cut has room for the NUL even in a full slot.
  const size_t used = strnlen(slot, cap - 1);
  copy_cut(slot + used, cap - used, text);
}
