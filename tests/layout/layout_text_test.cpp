// The one reading of a layout text: its pieces as the walk prints them,
// the letters it takes against those render_letter dispatches, and the
// readers built on it (the page key's test, the letters of the records).
#include "layout/layout_text.h"

#include <gtest/gtest.h>

#include <string>

#include "layout/layout.h"
#include "layout/record_letters.h"
#include "../output/output_capture.h"

namespace {

// The pieces of a text, one word each: the kind, the piece's text in
// brackets (ESC shown as "^[", bytes from 0x80 as \xNN), the digits of its
// count after '#', and "/cut" for a piece the text ends inside.
std::string pieces(const char* text, bool whole_characters = false) {
  std::string out;
  for (LayoutReader r(text, whole_characters); r.next();) {
    static const char kKinds[] = "EsWQ=LC";
    if (!out.empty()) out += ' ';
    out += kKinds[static_cast<int>(r.piece)];
    out += '[';
    for (const char* p = r.at; p != r.end; ++p) {
      const unsigned char c = static_cast<unsigned char>(*p);
      if (c == 0x1B) {
        out += "^[";
      } else if (c >= 0x80) {
        char hex[8];
        snprintf(hex, sizeof hex, "\\x%02X", c);
        out += hex;
      } else {
        out += static_cast<char>(c);
      }
    }
    out += ']';
    if (r.cut) {
      out += "/cut";
      continue;
    }
    if (r.piece != LayoutPiece::kEscape && r.piece != LayoutPiece::kSwitch && r.piece != LayoutPiece::kWord) {
      std::string digits;
      for (const char* p = r.count; *p >= '0' && *p <= '9'; ++p) digits += *p;
      if (!digits.empty()) out += "#" + digits;
    }
    if (r.piece == LayoutPiece::kQuoted || r.piece == LayoutPiece::kEquals) out += std::string("=") + r.shown;
  }
  return out;
}

TEST(LayoutText, ReadsThePiecesAsTheWalkPrintsThem) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"", ""},
      {"g12=5-", "L[g]#12 C[=]#5 C[-]"},
      {":3\\x2y", "=[:]#3==" " Q[\\x]#2=x L[y]"},
      {"\x1b[1mXg", "E[^[[1m] L[X] L[g]"},          // the escape ends at its letter
      {"g\x1b[12", "L[g] E[^[[12]/cut"},             // no letter: the walk stops
      {"+Vv=1.j", "W[+Vv=1.] L[j]"},
      {"g+Vv=1", "L[g] W[+Vv=1]/cut"},              // no period
      {"g\\", "L[g] Q[\\]/cut"},
      {"\\\\3\\:", "Q[\\\\]#3=\\ Q[\\:]=:"},          // a quoted backslash, a quoted ':'
      {"!1?(a)[@]", "s[!] C[1] s[?] L[(] L[a] L[)] L[[] L[@] L[]]"},  // a digit after a switch is a character
      {"\x93\x5a", "C[\\x93] L[Z]"},                  // the walk prints a double-byte character byte by byte
  };
  for (const Case& c : cases) EXPECT_EQ(pieces(c.text), c.expected) << c.text;
  // Read whole, a double-byte character is one piece, its second byte no letter.
  EXPECT_EQ(pieces("\x93\x5a" "3g", true), "C[\\x93Z]#3 L[g]");
  EXPECT_EQ(pieces("g\x93", true), "L[g] C[\\x93]");
}

class LayoutLetters : public output_test::OutputTest {};

// The reader's letters are render_letter's: a byte it takes for a
// character the walk would otherwise print as a column, or the reverse.
TEST_F(LayoutLetters, AreTheBytesRenderLetterTakes) {
  for (int byte = 1; byte < 256; ++byte) {
    const char text[] = {static_cast<char>(byte), '\0'};
    const bool rendered = static_cast<bool>(render_letter(text, 2451545, {'D', 1}));
    EXPECT_EQ(rendered, layout_letter(byte)) << byte;
    column_modes.per_line = 1;
  }
  if (output_pending()) outc('\n');
  capture_.take();
}

TEST_F(LayoutLetters, ReadersSkipWhatTheWalkDoesNotTakeAsLetters) {
  // g is a column that moves the page key on a Gregorian day, d none.
  struct Case {
    const char* text;
    bool moves_page;
    const char* letters;  // the letters the records visit
  };
  const Case cases[] = {
      {"dg", true, "dg"},
      {"d\\g", false, "d"},           // a quoted g is a character
      {"!g", false, "g"},             // tracking off
      {"!!g3", true, "g"},
      {"\x1b[2gd", false, "d"},       // the escape ends at g
      {"+g.d", false, "d"},           // a word
      {"d+g", false, "d"},            // cut: nothing after
      {"=5g", true, "g"},
      {"(g)", true, "g"},             // the mode switches are no records' letters
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text_moves_page(c.text, 2451545), c.moves_page) << c.text;
    std::string letters;
    for_each_layout_letter(
        c.text, [](int letter, void* data) { *static_cast<std::string*>(data) += static_cast<char>(letter); },
        &letters);
    EXPECT_EQ(letters, c.letters) << c.text;
  }
}

}  // namespace
