// Conversion of outside text to Shift-JIS, character by character: locale
// text is first made UTF-8 (nothing to do in a UTF-8 locale), then each
// character is mapped or converted on its own, so that a character without
// a Shift-JIS form is known exactly and a shown text can replace it.
#include "platform/intake.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace {

const iconv_t kNoIconv = reinterpret_cast<iconv_t>(-1);

bool passthrough = false;
iconv_t to_utf8 = kNoIconv;  // locale -> UTF-8, for locales other than UTF-8
iconv_t to_sjis = kNoIconv;  // one UTF-8 character -> CP932
bool to_sjis_tried = false;

bool is_utf8_name(const char* cs) {
  auto same = [](const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
      char x = *a, y = *b;
      if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
      if (x != y) return false;
    }
    return *a == *b;
  };
  return same(cs, "UTF-8") || same(cs, "UTF8");
}

void close_all() {
  if (to_utf8 != kNoIconv) iconv_close(to_utf8);
  if (to_sjis != kNoIconv) iconv_close(to_sjis);
  to_utf8 = to_sjis = kNoIconv;
  to_sjis_tried = false;
}

// The UTF-8 to CP932 converter, opened when the first non-ASCII character
// comes: most runs have none, and loading it is a good part of start-up.
iconv_t sjis_converter() {
  if (to_sjis == kNoIconv && !to_sjis_tried) {
    to_sjis_tried = true;
    to_sjis = iconv_open("CP932", "UTF-8");
  }
  return to_sjis;
}

// Length of the UTF-8 sequence that begins with byte c (1 for a stray byte).
size_t utf8_len(unsigned char c) {
  if (c >= 0xF0 && c <= 0xF4) return 4;
  if (c >= 0xE0) return c <= 0xEF ? 3 : 1;
  if (c >= 0xC2) return 2;
  return 1;
}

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
    size_t n = utf8_len(c);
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
    } else if (sjis_converter() != kNoIconv) {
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

bool intake_set_codeset(const char* codeset, bool shift_jis) {
  close_all();
  passthrough = shift_jis;
  if (passthrough) return true;
  if (!is_utf8_name(codeset)) {
    to_utf8 = iconv_open("UTF-8", codeset);
    // An encoding iconv does not know is taken as UTF-8.
  }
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
  } else if (to_utf8 == kNoIconv) {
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
