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
//
// A format is cut into pieces (literal runs and conversions) once and the
// pieces are kept, keyed by the address of the text together with a copy
// of it and the format version they were last found good at. Writers of
// settings call format_changed, which drops the slot's pieces and moves the
// version on; while the version stands still, a kept format is used without
// looking at its text. Once the version has moved, each kept format
// compares its text with the copy on its next use (parsed afresh when it
// differs) and takes the new version.
#include "text/format.h"

#include <cstdint>
#include <cstring>

namespace {

// Widths and precisions larger than this cannot matter: the output is cut
// long before. Saturating keeps the arithmetic free of overflow.
constexpr int32_t kMaxField = 1 << 24;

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

// A plain record without initialisers, so that the table of kept formats
// below is zero-filled storage and costs nothing at start-up; kNoFlags is
// the starting value of a conversion being parsed.
struct Conversion {
  bool left, plus, space, alt, zero;
  bool width_arg, precision_arg;
  int8_t narrow;  // 'h': 16 bits, 'hh': 8 bits, 0: as passed
  char conv;
  int32_t width;
  int32_t precision;  // -1: none
};
constexpr Conversion kNoFlags = {false, false, false, false, false, false, false, 0, 0, 0, -1};

// One piece of a parsed format: literal text, a '%%', a conversion, or the
// unfinished conversion that ends the format (copied as it stands).
struct Piece {
  // kText to kTail as parsed; kString and kDecimal are conversions of the
  // two usual shapes, printed without the general path: %s with a width
  // and precision written out, and %[-]Nd (i, ld, lld) without precision,
  // sign flags or zeros.
  enum Kind : uint8_t { kText, kPercent, kConversion, kTail, kString, kDecimal } kind;
  uint32_t offset;  // the piece's text in the format
  uint32_t length;
  Conversion cv;
};

bool is_conversion(char c) {
  switch (c) {
    case 's': case 'c': case 'd': case 'i': case 'u': case 'x': case 'X': case 'o': case '%':
      return true;
    default:
      return false;
  }
}

int32_t read_digits(const char*& p) {
  int32_t v = 0;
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

// Parses the piece at p (not at the end of the format) and moves p past it.
void parse_piece(const char* base, const char*& p, Piece& piece) {
  const char* start = p;
  piece.cv = kNoFlags;
  if (*p != '%') {
    while (*p && *p != '%') ++p;
    piece.kind = Piece::kText;
  } else {
    ++p;
    if (!parse_conversion(p, piece.cv)) {
      piece.kind = Piece::kTail;
    } else if (!is_conversion(piece.cv.conv)) {
      piece.kind = Piece::kText;
    } else {
      piece.kind = piece.cv.conv == '%' ? Piece::kPercent : Piece::kConversion;
      const Conversion& cv = piece.cv;
      // A text takes nothing but '-', the width and the precision from
      // the conversion; the other flags leave it as it is.
      const bool fixed = !cv.width_arg && !cv.precision_arg;
      if (fixed && cv.conv == 's') piece.kind = Piece::kString;
      if (fixed && cv.precision < 0 && !cv.plus && !cv.space && !cv.alt && !cv.zero && cv.narrow == 0 &&
          (cv.conv == 'd' || cv.conv == 'i'))
        piece.kind = Piece::kDecimal;
    }
  }
  piece.offset = static_cast<uint32_t>(start - base);
  piece.length = static_cast<uint32_t>(p - start);
}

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

// Parsed formats, kept by the address of their text. Longer formats, or
// ones of more pieces, are parsed on every use.
constexpr size_t kKeptText = 96;
constexpr size_t kKeptPieces = 24;
constexpr size_t kKeptFormats = 64;

struct KeptFormat {
  const char* key;  // nullptr: unused
  uint32_t version;  // format_version when the text was last compared
  uint16_t length;  // of the text, without its NUL
  uint8_t pieces;
  char text[kKeptText];
  Piece piece[kKeptPieces];
};
constinit KeptFormat kept[kKeptFormats] = {};

KeptFormat& kept_slot(const char* key) {
  const uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key)) * 0x9E3779B97F4A7C15ull;
  return kept[h >> 58];
}
static_assert(kKeptFormats == 64, "kept_slot takes the top 6 bits of the hash");

// The parsed form of format, parsed now when it is not kept or its text
// has changed since; nullptr when it is too large to keep.
const KeptFormat* parsed(const char* format) {
  KeptFormat& k = kept_slot(format);
  if (k.key == format) {
    if (k.version == format_version) return &k;
    if (strncmp(format, k.text, size_t{k.length} + 1) == 0) {
      k.version = format_version;
      return &k;
    }
  }
  k.key = nullptr;
  const size_t length = strnlen(format, kKeptText);
  if (length >= kKeptText) return nullptr;
  memcpy(k.text, format, length + 1);
  size_t n = 0;
  for (const char* p = k.text; *p;) {
    if (n == kKeptPieces) return nullptr;
    parse_piece(k.text, p, k.piece[n]);
    ++n;
  }
  k.length = static_cast<uint16_t>(length);
  k.pieces = static_cast<uint8_t>(n);
  k.key = format;
  k.version = format_version;
  return &k;
}

}  // namespace

// Starts at 1: the zero-filled table above holds no format of version 0.
uint32_t format_version = 1;

void format_changed(const char* text) {
  KeptFormat& k = kept_slot(text);
  if (k.key == text) k.key = nullptr;
  ++format_version;
}

void formats_changed() {
  for (KeptFormat& k : kept) k.key = nullptr;
  ++format_version;
}

namespace {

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

bool find_decimal_field(const char* format, size_t n, DecimalField& out) {
  if (format == nullptr) return false;
  size_t taken = 0;
  Piece piece;
  for (const char* p = format; *p;) {
    const char* start = p;
    parse_piece(start, p, piece);
    switch (piece.kind) {
      case Piece::kText:
      case Piece::kPercent:
      case Piece::kTail:
        continue;  // takes no argument
      case Piece::kDecimal:
        if (taken == n) {
          out = DecimalField{static_cast<size_t>(start - format), piece.length, piece.cv.width, piece.cv.left};
          return true;
        }
        break;
      case Piece::kString:
      case Piece::kConversion:
        // One argument each; a '*' takes more, and then which argument a
        // later conversion takes depends on the values.
        if (piece.cv.width_arg || piece.cv.precision_arg) return false;
        if (taken == n) return false;  // the argument goes to another kind of field
        break;
    }
    ++taken;
  }
  return false;
}
