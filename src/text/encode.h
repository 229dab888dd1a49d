// Shift-JIS text into the locale's encoding, onto a byte sink.
#pragma once

#include <cstddef>
#include <cstring>

// A buffer that converted bytes go into. When it is full, spill empties it:
// the platform writes it out, or notes for a fixed buffer that the text did
// not fit (overflow) and lets the bytes go.
struct ByteSink {
  char* buf;
  size_t cap;
  size_t* len;
  void (*spill)(ByteSink&);
  int fd;  // the descriptor a spill writes to, -1 for none
  bool overflow = false;
  void flush() {
    spill(*this);
    *len = 0;
  }
  // A buffer with no room even after its spill (a fixed buffer of no bytes)
  // lets the bytes go.
  void put(char c) {
    if (*len >= cap) {
      flush();
      if (*len >= cap) return;
    }
    buf[(*len)++] = c;
  }
  void put(const char* p, size_t n) {
    while (n > 0) {
      if (*len >= cap) {
        flush();
        if (*len >= cap) return;
      }
      const size_t room = cap - *len;
      const size_t k = n < room ? n : room;
      memcpy(buf + *len, p, k);
      *len += k;
      p += k;
      n -= k;
    }
  }
};

// How output reaches the locale: UTF-8 by the built-in table, Shift-JIS
// unchanged, or another encoding through the CP932 converter of
// text/converters.h.
enum class OutputCodeset { kUtf8, kShiftJis, kOther };
void set_output_codeset(OutputCodeset codeset);
OutputCodeset output_codeset();

// Converts len bytes of Shift-JIS onto sink.
void encode_sjis(ByteSink& sink, const char* sjis, size_t len);
// Converts len bytes of Shift-JIS onto sink as UTF-8, whatever the locale
// (the record formats are UTF-8 always); bytes that are not Shift-JIS
// become '?', so the result is always valid UTF-8.
void encode_sjis_utf8(ByteSink& sink, const char* sjis, size_t len);
