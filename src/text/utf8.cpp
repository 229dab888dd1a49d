// UTF-8: the one decoder of the program's boundary, and the conversion of
// UTF-8 files to Shift-JIS.
#include "text/utf8.h"

#include <cstdint>

#include "text/converters.h"

size_t utf8_lead_length(unsigned char c) {
  if (c >= 0xF0 && c <= 0xF4) return 4;
  if (c >= 0xE0) return c <= 0xEF ? 3 : 1;
  if (c >= 0xC2) return 2;
  return 1;
}

// Length of the UTF-8 sequence at s (n bytes left), 0 when it is not one.
size_t utf8_length(const unsigned char* s, size_t n) {
  const unsigned char b = s[0];
  if (b < 0x80) return 1;
  size_t len;
  uint32_t min;
  uint32_t cp;
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2;
    min = 0x80;
    cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3;
    min = 0x800;
    cp = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4;
    min = 0x10000;
    cp = b & 0x07;
  } else {
    return 0;
  }
  if (n < len) return 0;
  for (size_t i = 1; i < len; ++i) {
    if ((s[i] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (s[i] & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// Valid UTF-8 holding at least one sequence of three or more bytes. Pairs
// alone do not count: half-width katakana and other Shift-JIS pairs such
// as C3 BD (ﾃｽ) are valid two-byte UTF-8 as well.
bool looks_utf8(const std::string& bytes) {
  const unsigned char* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  bool long_sequence = false;
  for (size_t i = 0; i < n;) {
    const size_t len = utf8_length(s + i, n - i);
    if (len == 0) return false;
    long_sequence = long_sequence || len >= 3;
    i += len;
  }
  return long_sequence;
}

// UTF-8 to Shift-JIS; a character without a Shift-JIS form, or a byte that
// is not UTF-8, becomes '?'.
std::string utf8_to_sjis(const char* text, size_t n) {
  std::string out;
  out.reserve(n);
  iconv_t cd = utf8_to_cp932();
  if (cd == kNoConverter) return std::string(text, n);
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
  size_t i = 0;
  while (i < n) {
    if (s[i] < 0x80) {
      out.push_back(static_cast<char>(s[i++]));
      continue;
    }
    const size_t len = utf8_length(s + i, n - i);
    if (len == 0) {
      out.push_back('?');
      ++i;
      continue;
    }
    char buf[8];
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(text + i);
    size_t in_left = len;
    char* o = buf;
    size_t o_left = sizeof buf;
    if (iconv(cd, &in, &in_left, &o, &o_left) == static_cast<size_t>(-1)) {
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      out.push_back('?');
    } else {
      out.append(buf, static_cast<size_t>(o - buf));
    }
    i += len;
  }
  return out;
}

