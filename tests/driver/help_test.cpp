// The usage summary against the layout letters the program dispatches:
// every letter with a column is listed, with its other case, where the
// summary lists the layout letters; a letter without one is not.
#include "driver/help.h"

#include <gtest/gtest.h>

#include <string>

#include "driver/driver.h"

namespace {

std::string letters_part() {
  const std::string help = help_text();
  const size_t from = help.find("Layout letters");
  const size_t to = help.find("\n\n", from);
  return from == std::string::npos ? "" : help.substr(from, to - from);
}

TEST(Help, ListsEveryLetterWithAColumn) {
  const std::string part = letters_part();
  ASSERT_FALSE(part.empty());
  for (int c = 'a'; c <= 'z'; ++c) {
    const int upper = c - 'a' + 'A';
    EXPECT_EQ(layout_letter_is_column(c), layout_letter_is_column(upper)) << static_cast<char>(c);
    // C, E and L are kept for columns whose help lines come with them.
    if (c == 'c' || c == 'e' || c == 'l') continue;
    const std::string pair = std::string("  ") + static_cast<char>(c) + ' ' + static_cast<char>(upper) + "  ";
    const bool listed = part.find(pair) != std::string::npos;
    EXPECT_EQ(listed, layout_letter_is_column(c)) << pair;
  }
  // The other bytes the dispatch takes.
  for (const char* entry : {"  @  ", "  ( )  ", "[ ]  "}) EXPECT_NE(part.find(entry), std::string::npos) << entry;
}

TEST(Help, NoLetterButALetterIsAColumn) {
  for (int c = 0; c < 256; ++c) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter) {
      EXPECT_FALSE(layout_letter_is_column(c)) << c;
    }
  }
  for (const char c : std::string("AOPQTVXZaopqtvxz")) EXPECT_FALSE(layout_letter_is_column(c)) << c;
}

// The first letter without a column, as the walk reads a layout: escape
// sequences, +WORD. directives, the byte after a backslash and double-byte
// characters hold no letters.
TEST(Help, LayoutCheckReadsTheLayoutAsTheWalk) {
  struct Case {
    const char* layout;
    int at;  // -1: none
  };
  const Case cases[] = {
      {"db-wgjifm", -1},
      {"gq", 1},
      {"x", 0},
      {"g\\x", -1},              // \x prints x
      {"g\x1b[1mXg", 5},        // the m ends the escape; X is a letter
      {"g\x1b[1m", -1},
      {"g+Vv=1.j", -1},          // a directive: applied, not walked
      {"g+Vv=1", -1},            // no period: start-up refuses it
      {"g\x93\x5a", -1},         // a double-byte character whose second byte is 'Z'
      {"gCcEeLl", -1},           // kept for columns
      {"(gA)", 2},
      {"g=5-3", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    const char* bad = layout_letter_check(c.layout);
    EXPECT_EQ(bad == nullptr ? -1 : static_cast<int>(bad - c.layout), c.at);
  }
}

}  // namespace
