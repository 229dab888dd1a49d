// The one reading of a layout text (a day's text: header, layout, footer),
// piece after piece, as the walk prints it. Every reader of such a text
// reads it through LayoutReader: the walk, the compiled day's compiler, the
// page key's test, the letter check and the note of a run that printed
// nothing, and the records of the letters.
#pragma once

#include <cstdint>
#include <cstring>

#include "text/sjis.h"

// What a piece of a layout text is, and what the walk does with it.
enum class LayoutPiece : uint8_t {
  kEscape,     // an escape sequence up to the letter that ends it: printed as it stands
  kSwitch,     // '!' or '?': switches column tracking ('?' prints the banner first)
  kWord,       // "+WORD.": WORD applied as a command word
  kQuoted,     // "\c": the character c repeated
  kEquals,     // ':': '=' repeated
  kLetter,     // a layout letter: a column, a mode switch or nothing
  kCharacter,  // any other byte repeated
};

// The layout letters: the letters of either case, the mode switches '(',
// ')', '[' and ']', and '@' (the daisho line). render_letter takes every one
// of them and no other byte.
inline bool layout_letter(int byte) {
  // (A letter of either case is one of 26 once the case bit is set.)
  if (static_cast<unsigned>((byte | 0x20) - 'a') < 26u) return true;
  return byte == '(' || byte == ')' || byte == '[' || byte == ']' || byte == '@';
}

// Reads a text piece by piece:
//   for (LayoutReader r(text); r.next();) { ... r.piece, r.at ... }
// A repeated character (kQuoted, kEquals, kCharacter) has its count's
// digits at `count` (frame_count reads them); the digits after a letter are
// skipped. A piece the text ends inside (an escape sequence without its
// letter, a word without its period, a backslash at the end) is `cut`, and
// is the last: the walk stops there.
class LayoutReader {
 public:
  // whole_characters: a Shift-JIS lead byte and the byte after it are one
  // kCharacter, so that the second byte is never taken for a letter (the
  // check of a layout's letters). The walk prints the two bytes one by one.
  explicit LayoutReader(const char* text, bool whole_characters = false)
      : rest_(text), whole_characters_(whole_characters) {}

  // Reads the next piece; false at the end of the text. (A cut piece ends
  // at the end of the text, so nothing follows it.)
  bool next() {
    at = rest_;
    const unsigned char c = static_cast<unsigned char>(*at);
    const char* p = at + 1;
    shown = static_cast<char>(c);
    if (layout_letter(c)) [[likely]] {
      piece = LayoutPiece::kLetter;
    } else {
      switch (c) {
        case '\0':
          return false;
        case 0x1B:
          piece = LayoutPiece::kEscape;
          while (*p != '\0' && !is_letter(static_cast<unsigned char>(*p))) ++p;
          cut = *p == '\0';
          end = rest_ = cut ? p : p + 1;
          return true;
        case '!': case '?':
          piece = LayoutPiece::kSwitch;
          end = rest_ = p;
          return true;
        case '+': {
          piece = LayoutPiece::kWord;
          const char* period = strchr(p, '.');
          cut = period == nullptr;
          end = rest_ = cut ? p + strlen(p) : period + 1;
          return true;
        }
        case '\\':
          piece = LayoutPiece::kQuoted;
          if (*p == '\0') {
            cut = true;
            end = rest_ = p;
            return true;
          }
          shown = *p++;
          break;
        case ':':
          piece = LayoutPiece::kEquals;
          shown = '=';
          break;
        default:
          piece = LayoutPiece::kCharacter;
          if (whole_characters_ && is_sjis_lead(c) && *p != '\0') ++p;
          break;
      }
    }
    end = count = p;
    while (is_digit(static_cast<unsigned char>(*p))) ++p;
    rest_ = p;
    return true;
  }

  // The byte a letter or character piece begins with.
  int byte() const { return static_cast<unsigned char>(*at); }

  LayoutPiece piece = LayoutPiece::kCharacter;
  const char* at = nullptr;     // where the piece begins
  const char* end = nullptr;    // where its text ends: after an escape's letter or a word's period, before a count
  const char* count = nullptr;  // kQuoted, kEquals, kCharacter, kLetter: the digits after it
  char shown = '\0';            // kQuoted, kEquals, kCharacter: the character repeated; kLetter: the letter
  bool cut = false;

 private:
  const char* rest_;
  bool whole_characters_;
};
