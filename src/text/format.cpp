// The checked printf-style formatter: its formats parsed into pieces, the
// kept parsed formats, and the decimal fields found for the compiled day.
// The pieces are printed by format_render.cpp.
//
// A format is cut into pieces (literal runs and conversions) once and the
// pieces are kept, keyed by the address of the text together with a copy
// of it and the settings epoch they were last found good at. Writers of
// settings call format_changed, which drops the slot's pieces and moves the
// epoch on; while the epoch stands still, a kept format is used without
// looking at its text. Once the epoch has moved, each kept format compares
// its text with the copy on its next use (parsed afresh when it differs)
// and takes the new epoch.
#include "text/format.h"

#include <cstdint>
#include <cstring>

#include "text/format_pieces.h"

namespace format_pieces {

namespace {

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

}  // namespace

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

namespace {

constinit KeptFormat kept[kKeptFormats] = {};

KeptFormat& kept_slot(const char* key) {
  const uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key)) * 0x9E3779B97F4A7C15ull;
  return kept[h >> 58];
}
static_assert(kKeptFormats == 64, "kept_slot takes the top 6 bits of the hash");

}  // namespace

const KeptFormat* parsed(const char* format) {
  KeptFormat& k = kept_slot(format);
  if (k.key == format) {
    if (k.version == settings_epoch) return &k;
    if (strncmp(format, k.text, size_t{k.length} + 1) == 0) {
      k.version = settings_epoch;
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
  k.version = settings_epoch;
  return &k;
}

}  // namespace format_pieces

using namespace format_pieces;

// Starts at 1: the zero-filled table above holds no format of version 0.
uint32_t settings_epoch = 1;

void format_changed(const char* text) {
  KeptFormat& k = kept_slot(text);
  if (k.key == text) k.key = nullptr;
  ++settings_epoch;
}

void formats_changed() {
  for (KeptFormat& k : kept) k.key = nullptr;
  ++settings_epoch;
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