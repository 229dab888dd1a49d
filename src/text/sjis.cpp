// Text helpers: number words and Shift-JIS aware searching.
#include "text/sjis.h"

#include <cstdint>
#include <cstring>

namespace {

bool is_hex_digit(uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

int hex_value(uint8_t c) {
  if (c <= '9') return c - '0';
  if (c >= 'a') return c - 'a' + 10;
  return c - 'A' + 10;
}

// First match of the first plen bytes of pattern in text. With wildcard set,
// a '?' in the pattern matches any one byte. Start positions step over whole
// characters, so a match never begins at a trail byte.
const char* search(const char* text, const char* pattern, size_t plen, bool wildcard) {
  if (plen == 0) return text;
  size_t tlen = strlen(text);
  if (tlen < plen) return nullptr;
  size_t p = 0;
  while (p + plen <= tlen) {
    size_t i = 0;
    while (i < plen && ((wildcard && pattern[i] == '?') || pattern[i] == text[p + i])) ++i;
    if (i == plen) return text + p;
    p += is_sjis_lead(static_cast<uint8_t>(text[p])) ? 2 : 1;
  }
  return nullptr;
}

}  // namespace

int32_t parse_decimal(const char* text) {
  const uint8_t* s = reinterpret_cast<const uint8_t*>(text);
  while (*s == ' ' || (*s >= '\t' && *s <= '\r')) ++s;
  bool negative = false;
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  uint32_t v = 0;
  while (*s >= '0' && *s <= '9') v = v * 10u + static_cast<uint32_t>(*s++ - '0');
  if (negative) v = 0u - v;
  return static_cast<int32_t>(v);
}

bool number_fits(const char* text) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
  if (p[0] == '0') {
    while (*p == '0') ++p;
    size_t n = 0;
    while (is_hex_digit(p[n])) ++n;
    return n <= 8;
  }
  const bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  int64_t v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + (*p - '0');
    if (v > int64_t{INT32_MAX} + (negative ? 1 : 0)) return false;
  }
  return true;
}

int32_t parse_long(const char* text) {
  const uint8_t* s = reinterpret_cast<const uint8_t*>(text);
  if (s[0] == '\0') return 0;
  // A sign not followed by a number stands for an infinity.
  if (!is_hex_digit(s[1])) {
    if (s[0] == '+') return INT32_MAX;
    if (s[0] == '-') return INT32_MIN;
  }
  if (s[0] != '0') return parse_decimal(text);
  uint32_t v = 0;
  while (is_hex_digit(*s)) v = v * 16u + static_cast<uint32_t>(hex_value(*s++));
  return static_cast<int32_t>(v);
}

const char* find_pattern(const char* text, const char* pattern) {
  return search(text, pattern, strlen(pattern), true);
}

int match_pattern(const char* line, const char* pattern) {
  // The pieces between '*' are searched in place, one after the other.
  const char* cursor = line;
  const char* piece = pattern;
  for (;;) {
    const char* star = sjis_strchr(piece, '*');
    size_t len = star != nullptr ? static_cast<size_t>(star - piece) : strlen(piece);
    if (len > 0) {
      const char* at = search(cursor, piece, len, true);
      if (at == nullptr) return 0;
      cursor = at + len;
    }
    if (star == nullptr) return 1;
    piece = star + 1;
  }
}

size_t pad_to(char* buffer, size_t last) {
  size_t n = strlen(buffer);
  if (n > last) return n;
  for (size_t i = n; i <= last; ++i) buffer[i] = ' ';
  buffer[last + 1] = '\0';
  return n;
}

const char* sjis_strchr(const char* text, uint16_t code) {
  const uint8_t* s = reinterpret_cast<const uint8_t*>(text);
  while (*s != '\0') {
    if (is_sjis_lead(*s)) {
      if (s[1] == '\0') return nullptr;
      if (static_cast<uint16_t>(s[0] << 8 | s[1]) == code) return reinterpret_cast<const char*>(s);
      s += 2;
    } else {
      if (*s == code) return reinterpret_cast<const char*>(s);
      ++s;
    }
  }
  return nullptr;
}

const char* sjis_strstr(const char* text, const char* sub) {
  return search(text, sub, strlen(sub), false);
}

void ascii_case(char* text, bool upper) {
  for (char* p = text; *p; ++p) {
    if (is_sjis_lead(static_cast<uint8_t>(*p))) {
      if (p[1] == '\0') break;
      ++p;
      continue;
    }
    *p = static_cast<char>(upper ? ascii_upper(static_cast<uint8_t>(*p)) : ascii_lower(static_cast<uint8_t>(*p)));
  }
}

bool starts_with_nocase(const char* text, const char* prefix) {
  for (; *prefix; ++prefix, ++text) {
    if (ascii_lower(static_cast<uint8_t>(*text)) != *prefix) return false;
  }
  return true;
}

size_t sjis_fit(const char* text, size_t len, size_t max) {
  if (len <= max) return len;
  size_t n = 0;
  while (n < len) {
    const size_t step = is_sjis_lead(static_cast<uint8_t>(text[n])) && n + 1 < len ? 2 : 1;
    if (n + step > max) break;
    n += step;
  }
  return n;
}

void copy_text(char* out, size_t cap, const char* text, size_t len) {
  if (cap == 0) return;
  // Byte by byte: the texts are short, and most fit whole.
  size_t n = 0;
  while (n < len && text[n] != '\0' && n < cap - 1) {
    out[n] = text[n];
    ++n;
  }
  if (n == cap - 1 && n < len && text[n] != '\0') {
    // Cut: never in the middle of a double-byte character.
    n = sjis_fit(text, strnlen(text, len), cap - 1);
  }
  out[n] = '\0';
}

void append_text(char* buffer, size_t cap, const char* text, size_t len) {
  if (cap == 0) return;
  size_t have = 0;
  while (have < cap - 1 && buffer[have] != '\0') ++have;
  copy_text(buffer + have, cap - have, text, len);
}

void program_base_name(const char* arg0, char* out, size_t cap) {
  if (cap == 0) return;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(arg0 ? arg0 : "");
  // A trail byte may be '\', so the text is walked character by character.
  size_t start = 0, i = 0;
  while (s[i]) {
    if (is_sjis_lead(s[i]) && s[i + 1]) {
      i += 2;
      continue;
    }
    if (s[i] == '/' || s[i] == '\\') start = i + 1;
    ++i;
  }
  size_t end = i, dot = i;
  for (size_t k = start; k < end;) {
    if (is_sjis_lead(s[k]) && s[k + 1]) {
      k += 2;
      continue;
    }
    if (s[k] == '.') dot = k;
    ++k;
  }
  // Cut to the capacity without splitting a double-byte character.
  size_t n = 0;
  for (size_t k = start; k < dot;) {
    size_t cl = (is_sjis_lead(s[k]) && k + 1 < dot) ? 2 : 1;
    if (n + cl > cap - 1) break;
    memcpy(out + n, s + k, cl);
    n += cl;
    k += cl;
  }
  out[n] = '\0';
}
