// The checked printf-style formatter: printing a parsed format.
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
#include <cstring>

#include "text/format.h"
#include "text/format_pieces.h"

namespace {

using namespace format_pieces;

// Copies n bytes; up to 16 of them by two overlapping moves of a power of
// two, which touch exactly the n bytes (a byte loop would be made a library
// call, which costs more than the copy).
// Longer pieces: the library copy. GCC, seeing call sites whose pieces are
// known to be short, warns of a read past them on this path that they never
// take.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overread"
#endif
[[gnu::always_inline]] inline void copy_long(char* to, const char* from, size_t n) { memcpy(to, from, n); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// Two moves of width W that overlap in the middle copy any n in [W, 2W].
template <class W>
[[gnu::always_inline]] inline void copy_overlapping(char* to, const char* from, size_t n) {
  W head, tail;
  memcpy(&head, from, sizeof(W));
  memcpy(&tail, from + n - sizeof(W), sizeof(W));
  memcpy(to, &head, sizeof(W));
  memcpy(to + n - sizeof(W), &tail, sizeof(W));
}

[[gnu::always_inline]] inline void copy_short(char* to, const char* from, size_t n) {
  if (n > 16) {
    copy_long(to, from, n);
  } else if (n >= 8) {
    copy_overlapping<uint64_t>(to, from, n);
  } else if (n >= 4) {
    copy_overlapping<uint32_t>(to, from, n);
  } else if (n >= 2) {
    copy_overlapping<uint16_t>(to, from, n);
  } else if (n == 1) {
    to[0] = from[0];
  }
}

struct Sink {
  char* out;
  size_t cap;  // bytes usable for text (the caller's capacity minus the NUL)
  size_t len;
  bool full() const { return len >= cap; }
  [[gnu::always_inline]] void put(char c) {
    if (len < cap) out[len++] = c;
  }
  // Short pieces, the usual ones, are copied by hand: a library call
  // costs more than the copy.
  [[gnu::always_inline]] void put(const char* s, size_t n) {
    const size_t room = cap - len;
    if (n > room) n = room;
    char* const o = out + len;
    copy_short(o, s, n);
    len += n;
  }
  [[gnu::always_inline]] void repeat(char c, int64_t n) {
    if (n <= 0) return;
    const size_t room = cap - len;
    const size_t k = static_cast<uint64_t>(n) < room ? static_cast<size_t>(n) : room;
    char* const o = out + len;
    if (k > 16) {
      memset(o, c, k);
    } else {
      char run[16];
      memset(run, c, sizeof run);
      copy_short(o, run, k);
    }
    len += k;
  }
  // Copies text up to its NUL and returns its length.
  [[gnu::always_inline]] size_t put_text(const char* s) {
    // Local copies: stores through out could otherwise alias the fields.
    char* const o = out + len;
    const size_t room = cap - len;
    size_t n = 0;
    while (n < room && s[n] != '\0') {
      o[n] = s[n];
      ++n;
    }
    len += n;
    while (s[n] != '\0') ++n;
    return n;
  }
};

int32_t clamp_field(int64_t v) {
  if (v > kMaxField) return kMaxField;
  if (v < -kMaxField) return -kMaxField;
  return static_cast<int32_t>(v);
}

[[gnu::always_inline]] inline void pad_field(Sink& sink, const Conversion& cv, const char* body, size_t body_len) {
  const int64_t pad = int64_t{cv.width} - static_cast<int64_t>(body_len);
  if (!cv.left) sink.repeat(' ', pad);
  sink.put(body, body_len);
  if (cv.left) sink.repeat(' ', pad);
}

// Two decimal digits for every value below 100.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the digits of magnitude in the base so that they end at end;
// returns where they begin.
char* write_digits(char* end, uint64_t magnitude, unsigned base, const char* digit_set) {
  char* p = end;
  if (base == 10) {
    while (magnitude >= 100) {
      const unsigned pair = static_cast<unsigned>(magnitude % 100) * 2;
      magnitude /= 100;
      *--p = kDigitPairs[pair + 1];
      *--p = kDigitPairs[pair];
    }
    if (magnitude >= 10) {
      const unsigned pair = static_cast<unsigned>(magnitude) * 2;
      *--p = kDigitPairs[pair + 1];
      *--p = kDigitPairs[pair];
    } else {
      *--p = static_cast<char>('0' + magnitude);
    }
    return p;
  }
  const unsigned shift = base == 16 ? 4 : 3;
  do {
    *--p = digit_set[magnitude & (base - 1)];
    magnitude >>= shift;
  } while (magnitude != 0);
  return p;
}

// Decimal digits of magnitude, at least one.
[[gnu::always_inline]] inline size_t decimal_length(uint64_t magnitude) {
  size_t n = 1;
  for (uint64_t limit = 10; n < 20 && magnitude >= limit; limit *= 10) ++n;
  return n;
}

// A decimal number padded with blanks to width: '-' (when negative) and the
// digits are written straight into the output, the field counted first.
// Returns false, having written nothing, when the field does not fit.
[[gnu::always_inline]] inline bool put_decimal_in_place(Sink& sink, uint64_t magnitude, bool negative,
                                                        int32_t width, bool left) {
  const size_t digits = decimal_length(magnitude);
  const size_t body = digits + (negative ? 1 : 0);
  const size_t pad = static_cast<size_t>(width) > body ? static_cast<size_t>(width) - body : 0;
  if (pad + body > sink.cap - sink.len) return false;
  char* o = sink.out + sink.len;
  if (!left) {
    for (size_t i = 0; i < pad; ++i) *o++ = ' ';
  }
  if (negative) *o++ = '-';
  write_digits(o + digits, magnitude, 10, nullptr);
  o += digits;
  if (left) {
    for (size_t i = 0; i < pad; ++i) *o++ = ' ';
  }
  sink.len += pad + body;
  return true;
}

[[gnu::always_inline]] inline void format_integer(Sink& sink, const Conversion& cv, int64_t value) {
  // 'h' and 'hh' take the value as a short or a char first, as printf does.
  const bool is_signed = cv.conv == 'd' || cv.conv == 'i';
  if (cv.narrow == 16) value = is_signed ? int64_t{static_cast<int16_t>(value)} : int64_t{static_cast<uint16_t>(value)};
  if (cv.narrow == 8) value = is_signed ? int64_t{static_cast<int8_t>(value)} : int64_t{static_cast<uint8_t>(value)};
  char sign = 0;
  uint64_t magnitude;
  if (is_signed) {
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

  const unsigned base = cv.conv == 'o' ? 8 : (cv.conv == 'x' || cv.conv == 'X') ? 16 : 10;
  // The common case, a plain decimal field, written in place.
  if (base == 10 && sign == 0 && !cv.alt && cv.precision < 0 && !cv.zero &&
      put_decimal_in_place(sink, magnitude, false, cv.width, cv.left))
    return;
  const char* digit_set = cv.conv == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
  char buffer[24];
  char* const end = buffer + sizeof buffer;
  const char* digits = end;
  if (!(magnitude == 0 && cv.precision == 0)) digits = write_digits(end, magnitude, base, digit_set);
  const size_t n = static_cast<size_t>(end - digits);

  // The common case: no sign, no prefix, no precision, blank padding.
  if (sign == 0 && !cv.alt && cv.precision < 0 && !cv.zero) {
    const int64_t pad = int64_t{cv.width} - static_cast<int64_t>(n);
    if (!cv.left) sink.repeat(' ', pad);
    sink.put(digits, n);
    if (cv.left) sink.repeat(' ', pad);
    return;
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
  if (cv.alt && base == 8 && zeros == 0 && (n == 0 || digits[0] != '0')) zeros = 1;

  const int64_t body = static_cast<int64_t>(prefix_len) + zeros + static_cast<int64_t>(n);
  int64_t pad = cv.width > body ? cv.width - body : 0;
  if (cv.zero && !cv.left && cv.precision < 0) {
    zeros += pad;
    pad = 0;
  }
  if (!cv.left) sink.repeat(' ', pad);
  sink.put(prefix, prefix_len);
  sink.repeat('0', zeros);
  sink.put(digits, n);
  if (cv.left) sink.repeat(' ', pad);
}

// Arguments in order, each taken once.
struct ArgCursor {
  const FmtArg* args;
  size_t count;
  size_t next;
};

[[gnu::always_inline]] inline void format_text_arg(Sink& sink, const Conversion& cv, const char* s) {
  if (cv.precision < 0 && (cv.width == 0 || cv.left)) {
    // No cut and no padding before it: one pass over the text.
    const size_t n = sink.put_text(s);
    if (cv.left) sink.repeat(' ', int64_t{cv.width} - static_cast<int64_t>(n));
    return;
  }
  size_t n = 0;
  if (cv.precision >= 0) {
    // Short cuts are counted here: a library call costs more.
    const size_t cut = static_cast<size_t>(cv.precision);
    while (n < cut && s[n] != '\0') ++n;
  } else {
    n = strlen(s);
  }
  pad_field(sink, cv, s, n);
}

[[gnu::always_inline]] inline void format_value(Sink& sink, const Conversion& cv, const FmtArg& value) {
  switch (cv.conv) {
    case 's':
      format_text_arg(sink, cv, value.s);
      break;
    case 'c': {
      const char c = static_cast<char>(static_cast<uint8_t>(value.i & 0xFF));
      pad_field(sink, cv, &c, 1);
      break;
    }
    default:
      format_integer(sink, cv, value.i);
      break;
  }
}

// Prints one conversion piece; base is the format text it refers to.
[[gnu::always_inline]] inline void run_conversion(Sink& sink, const char* base, const Piece& piece, ArgCursor& in) {
  const char* text = base + piece.offset;
  const FmtArg::Kind wanted = piece.cv.conv == 's' ? FmtArg::kStr : FmtArg::kInt;
  if (!piece.cv.width_arg && !piece.cv.precision_arg) {
    // The usual case: one argument, nothing taken from it for the field.
    if (in.next >= in.count) {
      sink.put(text, piece.length);
      return;
    }
    const FmtArg& a = in.args[in.next++];
    if (a.kind != wanted || (wanted == FmtArg::kStr && a.s == nullptr)) {
      sink.put(text, piece.length);
      return;
    }
    format_value(sink, piece.cv, a);
    return;
  }
  Conversion cv = piece.cv;

  // Takes the next argument, which must be of the kind wanted.
  bool ok = true;
  auto take = [&](FmtArg::Kind kind) -> const FmtArg* {
    if (!ok) return nullptr;
    if (in.next >= in.count) {
      ok = false;
      return nullptr;
    }
    const FmtArg* a = &in.args[in.next++];
    if (a->kind != kind || (kind == FmtArg::kStr && a->s == nullptr)) {
      ok = false;
      return nullptr;
    }
    return a;
  };
  if (cv.width_arg) {
    if (const FmtArg* a = take(FmtArg::kInt)) {
      int32_t w = clamp_field(a->i);
      if (w < 0) {
        cv.left = true;
        w = -w;
      }
      cv.width = w;
    }
  }
  if (cv.precision_arg) {
    if (const FmtArg* a = take(FmtArg::kInt)) {
      const int32_t pr = clamp_field(a->i);
      cv.precision = pr < 0 ? -1 : pr;
    }
  }
  const FmtArg* value = take(wanted);
  if (!ok) {
    sink.put(text, piece.length);
    return;
  }
  format_value(sink, cv, *value);
}

// Prints one piece; base is the format text the piece refers to.
// The next argument when it is of the kind wanted (it is taken either way,
// as the general path does); nullptr when it is missing or of another kind.
[[gnu::always_inline]] inline const FmtArg* take_plain(ArgCursor& in, FmtArg::Kind kind) {
  if (in.next >= in.count) return nullptr;
  const FmtArg* a = &in.args[in.next++];
  if (a->kind != kind || (kind == FmtArg::kStr && a->s == nullptr)) return nullptr;
  return a;
}

[[gnu::always_inline]] inline void run_piece(Sink& sink, const char* base, const Piece& piece, ArgCursor& in) {
  switch (piece.kind) {
    case Piece::kString:
      if (const FmtArg* a = take_plain(in, FmtArg::kStr)) {
        format_text_arg(sink, piece.cv, a->s);
      } else {
        sink.put(base + piece.offset, piece.length);
      }
      return;
    case Piece::kDecimal:
      if (const FmtArg* a = take_plain(in, FmtArg::kInt)) {
        const int64_t v = a->i;
        uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
        if (put_decimal_in_place(sink, magnitude, v < 0, piece.cv.width, piece.cv.left)) return;
        // Near the end of the output: through a buffer, cut where it ends.
        char buffer[24];
        char* const end = buffer + sizeof buffer;
        char* digits = write_digits(end, magnitude, 10, nullptr);
        if (v < 0) *--digits = '-';
        const size_t n = static_cast<size_t>(end - digits);
        const int64_t pad = int64_t{piece.cv.width} - static_cast<int64_t>(n);
        if (!piece.cv.left) sink.repeat(' ', pad);
        sink.put(digits, n);
        if (piece.cv.left) sink.repeat(' ', pad);
      } else {
        sink.put(base + piece.offset, piece.length);
      }
      return;
    case Piece::kText:
    case Piece::kTail:
      sink.put(base + piece.offset, piece.length);
      return;
    case Piece::kPercent:
      sink.put('%');
      return;
    case Piece::kConversion:
      run_conversion(sink, base, piece, in);
      return;
  }
}

// Parses the format piece by piece as it is printed.
void run_unkept(Sink& sink, const char* text, ArgCursor& in) {
  Piece piece;
  for (const char* p = text; *p && !sink.full();) {
    const char* start = p;
    parse_piece(start, p, piece);
    run_piece(sink, start, piece, in);
  }
}

}  // namespace

size_t format_args(char* out, size_t cap, const char* format, const FmtArg* args, size_t count) {
  if (cap == 0) return 0;
  Sink sink{out, cap - 1, 0};
  ArgCursor in{args, args != nullptr ? count : 0, 0};
  const char* text = format ? format : "";
  if (const KeptFormat* k = parsed(text)) {
    for (size_t i = 0; i < k->pieces && !sink.full(); ++i) run_piece(sink, k->text, k->piece[i], in);
  } else {
    run_unkept(sink, text, in);  // too large to keep
  }
  out[sink.len] = '\0';
  return sink.len;
}

size_t format_args_once(char* out, size_t cap, const char* format, const FmtArg* args, size_t count) {
  if (cap == 0) return 0;
  Sink sink{out, cap - 1, 0};
  ArgCursor in{args, args != nullptr ? count : 0, 0};
  run_unkept(sink, format ? format : "", in);
  out[sink.len] = '\0';
  return sink.len;
}