// The parsed form of a format: the pieces it is cut into (literal runs and
// conversions), and the table of parsed formats kept by the address of
// their text. Shared by the parser and kept forms (format.cpp) and the
// printing of the pieces (format_render.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

namespace format_pieces {

// Widths and precisions larger than this cannot matter: the output is cut
// long before. Saturating keeps the arithmetic free of overflow.
constexpr int32_t kMaxField = 1 << 24;

// A plain record without initialisers, so that the table of kept formats
// (format.cpp) is zero-filled storage and costs nothing at start-up;
// kNoFlags is the starting value of a conversion being parsed.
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

// Parses the piece at p (not at the end of the format) and moves p past it;
// base is the format text the piece's offset counts from.
void parse_piece(const char* base, const char*& p, Piece& piece);

// Parsed formats, kept by the address of their text. Longer formats, or
// ones of more pieces, are parsed on every use.
constexpr size_t kKeptText = 96;
constexpr size_t kKeptPieces = 24;
constexpr size_t kKeptFormats = 64;

struct KeptFormat {
  const char* key;  // nullptr: unused
  uint32_t version;  // settings_epoch when the text was last compared
  uint16_t length;  // of the text, without its NUL
  uint8_t pieces;
  char text[kKeptText];
  Piece piece[kKeptPieces];
};

// The parsed form of format, parsed now when it is not kept or its text
// has changed since; nullptr when it is too large to keep.
const KeptFormat* parsed(const char* format);

}  // namespace format_pieces
