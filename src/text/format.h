// The one printf-style formatter of the program.
//
// Formats are user data (settings edited by users), so every conversion is
// checked against the argument actually passed: a missing argument or one of
// the wrong kind is rendered as the conversion text itself, and nothing past
// the argument list or the output buffer is ever touched. Supported:
// %s %c %d %i %u %x %X %o %ld (and other l/h/ll length letters), flags
// '-', '+', ' ', '#', '0', width and precision (digits or '*'), and %%.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

struct FmtArg {
  enum Kind : uint8_t { kInt, kStr } kind;
  int64_t i;
  const char* s;
};

inline FmtArg fmt_arg(const char* s) { return FmtArg{FmtArg::kStr, 0, s ? s : ""}; }
inline FmtArg fmt_arg(char* s) { return fmt_arg(static_cast<const char*>(s)); }
template <class T>
  requires std::is_integral_v<T> || std::is_enum_v<T>
inline FmtArg fmt_arg(T v) {
  return FmtArg{FmtArg::kInt, static_cast<int64_t>(v), nullptr};
}

// Formats into out (capacity cap, always NUL-terminated when cap > 0) and
// returns the length written; text beyond cap - 1 bytes is cut. A format is
// parsed once and kept by its address, and used as kept while the format
// version below stands still.
size_t format_args(char* out, size_t cap, const char* format, const FmtArg* args, size_t count);

// The same, parsed as it is printed and not kept: for format text in a
// buffer whose address is reused for other text.
size_t format_args_once(char* out, size_t cap, const char* format, const FmtArg* args, size_t count);

// Where argument n of a format is printed, when it is printed by a plain
// decimal field (%Nd, %-Nd, %ld, %i: no sign, '#' or '0' flag, precision,
// '*' or h length) and every conversion before it takes one argument: the
// field's offset and length in the format text, its width and whether it
// is left-aligned. The text before the field, formatted with the arguments
// before n, and the text after it, formatted with those after n, give the
// whole format's output around the field. False in any other case.
struct DecimalField {
  size_t offset;
  size_t length;
  int32_t width;
  bool left;
};
bool find_decimal_field(const char* format, size_t n, DecimalField& out);

// The settings epoch: one counter that every store into the settings moves
// on, and that every cache of something worked out from the settings
// compares (the kept formats here, the compiled day, the comment file's
// entries and its place, the sky's minute texts). A cache made at the epoch
// of now read the settings as they are.
//
// format_changed drops the kept parsed form of the format text at this
// address and moves the epoch on. Every writer of a setting calls it
// (store_slot, the settings table's number writer, the resource and
// program-file writer, the place word): after a write, each kept format
// compares its text once more before it is used again, so a rewritten
// format is never printed by its old form.
//
// Not stores in this sense: the date parser's working numbers that live in
// the block (the pending offset dv, the occurrence pv, the origin ov, the
// base day bv, which resolve_conditions sets and clears for every date it
// reads) and the Maya digits umv that a long count or the column settles.
// A cache that reads one of those compares it itself (the comment file's
// entries compare dv).
void format_changed(const char* text);
// The same for every kept format: for code that rewrites the settings
// block as a whole (restoring a saved copy).
void formats_changed();
extern uint32_t settings_epoch;

template <class... A>
size_t format_text(char* out, size_t cap, const char* format, A... a) {
  if constexpr (sizeof...(A) == 0) {
    return format_args(out, cap, format, nullptr, 0);
  } else {
    const FmtArg args[] = {fmt_arg(a)...};
    return format_args(out, cap, format, args, sizeof...(A));
  }
}
