// The checked printf-style formatter.
//
// A conversion is parsed completely before any argument is taken, so an
// unknown conversion letter takes nothing and is copied as it stands. A
// known conversion takes its arguments in order ('*' width, '*' precision,
// then the value). When an argument is missing, nothing is taken and the
// conversion text is copied literally; when an argument has the wrong kind
// (text for a number, number for a text), that one argument is consumed,
// the conversion takes no further arguments and its text is copied
// literally. Good formats give exactly what printf gives, with the one
// difference that integers are 64-bit: %d and %ld print the value as passed,
// while %u, %x, %X and %o print its low 32 bits unsigned.
#include <cstdint>

#include "platform/format.h"

namespace {

// Widths and precisions larger than this cannot matter: the output is cut
// long before. Saturating keeps the arithmetic free of overflow.
constexpr int64_t kMaxField = 1 << 24;

struct Sink {
  char* out;
  size_t cap;  // bytes usable for text (the caller's capacity minus the NUL)
  size_t len;
  bool full() const { return len >= cap; }
  void put(char c) {
    if (len < cap) out[len++] = c;
  }
  void put(const char* s, size_t n) {
    for (size_t k = 0; k < n && len < cap; ++k) out[len++] = s[k];
  }
  void repeat(char c, int64_t n) {
    for (; n > 0 && len < cap; --n) out[len++] = c;
  }
};

struct Conversion {
  bool left = false, plus = false, space = false, alt = false, zero = false;
  int64_t width = 0;
  bool width_arg = false;
  int64_t precision = -1;  // -1: none
  bool precision_arg = false;
  int narrow = 0;  // 'h': 16 bits, 'hh': 8 bits, 0: as passed
  char conv = 0;
};

bool is_conversion(char c) {
  switch (c) {
    case 's': case 'c': case 'd': case 'i': case 'u': case 'x': case 'X': case 'o': case '%':
      return true;
    default:
      return false;
  }
}

int64_t read_digits(const char*& p) {
  int64_t v = 0;
  while (*p >= '0' && *p <= '9') {
    v = v * 10 + (*p - '0');
    if (v > kMaxField) v = kMaxField;
    ++p;
  }
  return v;
}

// Parses the conversion that starts after a '%'. Returns false when the
// format ends inside it; p is left after the last byte parsed.
bool parse_conversion(const char*& p, Conversion& cv) {
  for (;; ++p) {
    switch (*p) {
      case '-': cv.left = true; continue;
      case '+': cv.plus = true; continue;
      case ' ': cv.space = true; continue;
      case '#': cv.alt = true; continue;
      case '0': cv.zero = true; continue;
      default: break;
    }
    break;
  }
  if (*p == '*') {
    cv.width_arg = true;
    ++p;
  } else {
    cv.width = read_digits(p);
  }
  if (*p == '.') {
    ++p;
    if (*p == '*') {
      cv.precision_arg = true;
      ++p;
    } else {
      cv.precision = read_digits(p);
    }
  }
  if (*p == 'h') {
    ++p;
    cv.narrow = 16;
    if (*p == 'h') {
      ++p;
      cv.narrow = 8;
    }
  } else if (*p == 'l') {
    ++p;
    if (*p == 'l') ++p;
  } else if (*p == 'z' || *p == 'j' || *p == 't' || *p == 'L') {
    ++p;  // other length letters: the value is taken as passed
  }
  if (*p == '\0') return false;
  cv.conv = *p++;
  return true;
}

int64_t clamp_field(int64_t v) {
  if (v > kMaxField) return kMaxField;
  if (v < -kMaxField) return -kMaxField;
  return v;
}

void pad_field(Sink& sink, const Conversion& cv, const char* body, size_t body_len) {
  int64_t pad = cv.width - static_cast<int64_t>(body_len);
  if (!cv.left) sink.repeat(' ', pad);
  sink.put(body, body_len);
  if (cv.left) sink.repeat(' ', pad);
}

void format_integer(Sink& sink, const Conversion& cv, int64_t value) {
  // 'h' and 'hh' take the value as a short or a char first, as printf does.
  const bool is_signed = cv.conv == 'd' || cv.conv == 'i';
  if (cv.narrow == 16) value = is_signed ? int64_t{static_cast<int16_t>(value)} : int64_t{static_cast<uint16_t>(value)};
  if (cv.narrow == 8) value = is_signed ? int64_t{static_cast<int8_t>(value)} : int64_t{static_cast<uint8_t>(value)};
  char sign = 0;
  uint64_t magnitude;
  if (cv.conv == 'd' || cv.conv == 'i') {
    if (value < 0) {
      sign = '-';
      magnitude = 0 - static_cast<uint64_t>(value);
    } else {
      magnitude = static_cast<uint64_t>(value);
      if (cv.plus) sign = '+';
      else if (cv.space) sign = ' ';
    }
  } else {
    magnitude = static_cast<uint32_t>(value);
  }

  unsigned base = cv.conv == 'o' ? 8 : (cv.conv == 'x' || cv.conv == 'X') ? 16 : 10;
  const char* digit_set = cv.conv == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
  char digits[24];
  size_t n = 0;
  if (!(magnitude == 0 && cv.precision == 0)) {
    do {
      digits[n++] = digit_set[magnitude % base];
      magnitude /= base;
    } while (magnitude != 0);
  }

  const char* prefix = "";
  size_t prefix_len = 0;
  if (sign) {
    prefix = sign == '-' ? "-" : sign == '+' ? "+" : " ";
    prefix_len = 1;
  } else if (cv.alt && base == 16 && n > 0 && !(n == 1 && digits[0] == '0')) {
    prefix = cv.conv == 'X' ? "0X" : "0x";
    prefix_len = 2;
  }

  // Leading zeros from the precision; '#' with %o makes the first digit 0.
  int64_t zeros = cv.precision > static_cast<int64_t>(n) ? cv.precision - static_cast<int64_t>(n) : 0;
  if (cv.alt && base == 8 && zeros == 0 && (n == 0 || digits[n - 1] != '0')) zeros = 1;

  int64_t body = static_cast<int64_t>(prefix_len) + zeros + static_cast<int64_t>(n);
  int64_t pad = cv.width > body ? cv.width - body : 0;
  if (cv.zero && !cv.left && cv.precision < 0) {
    zeros += pad;
    pad = 0;
  }
  if (!cv.left) sink.repeat(' ', pad);
  sink.put(prefix, prefix_len);
  sink.repeat('0', zeros);
  while (n > 0 && !sink.full()) sink.put(digits[--n]);
  if (cv.left) sink.repeat(' ', pad);
}

}  // namespace

size_t format_args(char* out, size_t cap, const char* format, const FmtArg* args, size_t count) {
  if (cap == 0) return 0;
  Sink sink{out, cap - 1, 0};
  if (args == nullptr) count = 0;
  size_t next = 0;
  const char* p = format ? format : "";

  while (*p && !sink.full()) {
    if (*p != '%') {
      sink.put(*p++);
      continue;
    }
    const char* start = p++;
    Conversion cv;
    if (!parse_conversion(p, cv)) {
      // The format ends inside a conversion: the rest is plain text.
      sink.put(start, static_cast<size_t>(p - start));
      break;
    }
    size_t text_len = static_cast<size_t>(p - start);
    if (!is_conversion(cv.conv)) {
      sink.put(start, text_len);
      continue;
    }
    if (cv.conv == '%') {
      sink.put('%');
      continue;
    }

    // Takes the next argument, which must be of the kind wanted.
    bool ok = true;
    auto take = [&](FmtArg::Kind kind) -> const FmtArg* {
      if (!ok) return nullptr;
      if (next >= count) {
        ok = false;
        return nullptr;
      }
      const FmtArg* a = &args[next++];
      if (a->kind != kind || (kind == FmtArg::kStr && a->s == nullptr)) {
        ok = false;
        return nullptr;
      }
      return a;
    };
    if (cv.width_arg) {
      if (const FmtArg* a = take(FmtArg::kInt)) {
        int64_t w = clamp_field(a->i);
        if (w < 0) {
          cv.left = true;
          w = -w;
        }
        cv.width = w;
      }
    }
    if (cv.precision_arg) {
      if (const FmtArg* a = take(FmtArg::kInt)) {
        int64_t pr = clamp_field(a->i);
        cv.precision = pr < 0 ? -1 : pr;
      }
    }
    const FmtArg* value = take(cv.conv == 's' ? FmtArg::kStr : FmtArg::kInt);
    if (!ok) {
      sink.put(start, text_len);
      continue;
    }

    switch (cv.conv) {
      case 's': {
        size_t n = 0;
        const char* s = value->s;
        if (cv.precision >= 0) {
          while (static_cast<int64_t>(n) < cv.precision && s[n]) ++n;
        } else {
          while (s[n]) ++n;
        }
        pad_field(sink, cv, s, n);
        break;
      }
      case 'c': {
        char c = static_cast<char>(static_cast<uint8_t>(value->i & 0xFF));
        pad_field(sink, cv, &c, 1);
        break;
      }
      default:
        format_integer(sink, cv, value->i);
        break;
    }
  }
  out[sink.len] = '\0';
  return sink.len;
}
