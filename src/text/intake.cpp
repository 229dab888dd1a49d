// Conversion of outside text to Shift-JIS, character by character: locale
// text is first made UTF-8 (nothing to do in a UTF-8 locale), then each
// character is mapped or converted on its own, so that a character without
// a Shift-JIS form is known exactly and a shown text can replace it.
#include "text/intake.h"

#include "text/converters.h"
#include "text/utf8.h"

#include <cerrno>
#include <cstring>

namespace {

bool passthrough = false;

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7F; }

// Appends bytes to out while there is room; false when they do not fit.
struct Out {
  char* p;
  size_t left;  // room for text, the NUL excluded
  bool put(const char* s, size_t n) {
    if (n > left) return false;
    memcpy(p, s, n);
    p += n;
    left -= n;
    return true;
  }
};

// Converts UTF-8 text character by character.
Intake from_utf8(const char* s, size_t len, Out& out, bool shown) {
  size_t i = 0;
  while (i < len) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      const char b = shown && is_control(c) ? '?' : static_cast<char>(c);
      if (!out.put(&b, 1)) return Intake::kTooLong;
      ++i;
      continue;
    }
    // A sequence cut short is one bad byte: the bytes after it stay.
    size_t n = utf8_lead_length(c);
    for (size_t k = 1; k < n; ++k) {
      if (i + k >= len || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
        n = 1;
        break;
      }
    }
    // The look-alikes of '\' and '~' keep a form of their own.
    const char* mapped = nullptr;
    if (n == 2 && memcmp(s + i, "\xC2\xA5", 2) == 0) mapped = "\x81\x8F";
    if (n == 3 && memcmp(s + i, "\xE2\x80\xBE", 3) == 0) mapped = "\x81\x50";
    char sj[8];
    size_t sj_len = 0;
    if (mapped != nullptr) {
      memcpy(sj, mapped, 2);
      sj_len = 2;
    } else if (iconv_t to_sjis = utf8_to_cp932(); to_sjis != kNoConverter) {
      iconv(to_sjis, nullptr, nullptr, nullptr, nullptr);
      char* in = const_cast<char*>(s + i);
      size_t in_left = n;
      char* o = sj;
      size_t o_left = sizeof sj;
      if (iconv(to_sjis, &in, &in_left, &o, &o_left) != static_cast<size_t>(-1) && in_left == 0)
        sj_len = sizeof sj - o_left;
    }
    // What iconv cannot convert, and any ASCII it would make of a
    // non-ASCII character, has no Shift-JIS form here.
    if (sj_len == 0 || (sj_len == 1 && static_cast<unsigned char>(sj[0]) < 0x80)) {
      if (!shown) return Intake::kUnconvertible;
      sj[0] = '?';
      sj_len = 1;
    }
    if (!out.put(sj, sj_len)) return Intake::kTooLong;
    i += n;
  }
  return Intake::kOk;
}

}  // namespace

bool intake_set_codeset(bool shift_jis) {
  passthrough = shift_jis;
  return true;
}

Intake intake_convert(const char* text, size_t len, char* out, size_t cap, bool shown) {
  if (cap == 0) return Intake::kTooLong;
  Out o{out, cap - 1};
  Intake result = Intake::kOk;
  if (passthrough) {
    for (size_t i = 0; i < len && result == Intake::kOk; ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      const char b = shown && is_control(c) ? '?' : static_cast<char>(c);
      if (!o.put(&b, 1)) result = Intake::kTooLong;
    }
  } else if (iconv_t to_utf8 = locale_to_utf8(); to_utf8 == kNoConverter) {
    result = from_utf8(text, len, o, shown);
  } else {
    // Other locales go through UTF-8 piece by piece.
    iconv(to_utf8, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(text);
    size_t in_left = len;
    while (in_left > 0 && result == Intake::kOk) {
      char buf[256];
      char* b = buf;
      size_t b_left = sizeof buf;
      const size_t r = iconv(to_utf8, &in, &in_left, &b, &b_left);
      const int err = errno;
      result = from_utf8(buf, sizeof buf - b_left, o, shown);
      if (result != Intake::kOk || r != static_cast<size_t>(-1)) continue;
      if (err == E2BIG) continue;
      // A byte that is no character of the locale.
      if (!shown) {
        result = Intake::kUnconvertible;
      } else if (!o.put("?", 1)) {
        result = Intake::kTooLong;
      } else {
        ++in;
        --in_left;
        iconv(to_utf8, nullptr, nullptr, nullptr, nullptr);
      }
    }
  }
  *o.p = '\0';
  return result;
}
