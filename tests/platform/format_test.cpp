#include "text/format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Compared {
  const char* format;
  std::string expected;
  std::string got;
};

// Formats the same arguments with the C library and with format_text.
template <class... A>
Compared compare(const char* format, A... a) {
  char want[256];
  char have[256];
  snprintf(want, sizeof want, format, a...);
  format_text(have, sizeof have, format, a...);
  return {format, want, have};
}

TEST(FormatArgs, WellFormedFormatsMatchPrintf) {
  const Compared rows[] = {
      compare("%-16s|", "abc"),
      compare("%6ld", 2451545L),
      compare("%6ld", -12L),
      compare("%3.3s", "Sunday"),
      compare("%3.3s", "a"),
      compare("%02d", 7),
      compare("%02d", -7),
      compare("%+5d", 42),
      compare("%+d", 0),
      compare("% d", 42),
      compare("%-7s|", "Imix"),
      compare("%2.2s", "\202\240\202\242" /* あい */),
      compare("%10ld", 2451545L),
      compare("%-10ld|", -2451545L),
      compare("100%% %d", 1),
      compare("%x %X", 255, 48879),
      compare("%x", -1),
      compare("%u", -1),
      compare("%o %#o %#o", 8, 8, 0),
      compare("%#x %#X %#x", 255, 255, 0),
      compare("%.0d|%.0x|%#.0o", 0, 0, 0),
      compare("%.3d %.3d", 7, -7),
      compare("%8.3d|%-8.3d|", -7, 7),
      compare("%08.3d", 5),
      compare("%d", INT32_MIN),
      compare("%d", INT32_MAX),
      compare("%ld", static_cast<long>(INT64_MIN)),
      compare("%lld", static_cast<long long>(INT64_MAX)),
      compare("%hd %hhd %li %lu", 3, 4, 5L, 6UL),
      compare("%hd %hd %hhd %hhd", 70000, INT32_MAX, 300, -129),
      compare("%hu %hx %hhu %#hho", -70000, -1, 511, 300),
      compare("%zd %jd %td", static_cast<size_t>(12), static_cast<intmax_t>(-3), static_cast<ptrdiff_t>(4)),
      compare("%i", -99),
      compare("%c%c%3c|%-3c|", 'A', 'b', 'z', 'y'),
      compare("%0.12s", "ABCDEFGHIJKLMNOP"),
      compare("%0.3s|%0.2s", "Jan", "1"),
      compare("%*d|%-*d|%*d", 5, 1, 4, 2, -4, 3),
      compare("%.*s|%.*s", 2, "abcdef", -1, "xyz"),
      compare("%3d:%02d:%02d", 9, 5, 0),
      compare("%3.3s %3.3s %2d %2d:%02d:%02d %s %4ld ", "Sat", "Jan", 1, 0, 0, 0, "JST", 2000L),
      compare("%s%s%6ld %3.3s%3d %s%s%s%s", "a", "b", 1L, "Thu", 12, "", "x", "", "z"),
      compare("%5s|%-5s|%.0s|", "", "", "gone"),
  };
  for (const Compared& r : rows) EXPECT_EQ(r.got, r.expected) << "format " << r.format;
}

struct Literal {
  const char* format;
  std::vector<FmtArg> args;
  const char* expected;
};

std::string run(const char* format, const std::vector<FmtArg>& args, size_t cap = 256) {
  std::vector<char> out(cap + 8, '#');
  size_t n = format_args(out.data(), cap, format, args.empty() ? nullptr : args.data(), args.size());
  EXPECT_EQ(out[n], '\0');
  EXPECT_LT(n, cap);
  return std::string(out.data(), n);
}

// Missing or mismatched arguments: the conversion is printed as written and
// a mismatched argument is used up, so later conversions stay in step.
TEST(FormatArgs, MismatchedAndMissingArgumentsRenderLiterally) {
  const Literal rows[] = {
      {"%d", {}, "%d"},
      {"a%5.2sb", {}, "a%5.2sb"},
      {"%d", {fmt_arg("x")}, "%d"},
      {"%s", {fmt_arg(5)}, "%s"},
      {"%c", {fmt_arg("x")}, "%c"},
      {"%d %s", {fmt_arg("x"), fmt_arg("y")}, "%d y"},
      {"%s %d", {fmt_arg(1), fmt_arg(2)}, "%s 2"},
      {"%s %s", {fmt_arg("one")}, "one %s"},
      {"%ld|%-6ld|", {fmt_arg("a"), fmt_arg(3)}, "%ld|3     |"},
      {"%*d", {fmt_arg("w"), fmt_arg(7)}, "%*d"},
      {"%*d|%d", {fmt_arg("w"), fmt_arg(7)}, "%*d|7"},
      {"%.*s", {fmt_arg(2)}, "%.*s"},
      {"%d%d%d", {fmt_arg(1)}, "1%d%d"},
  };
  for (const Literal& r : rows) EXPECT_EQ(run(r.format, r.args), r.expected) << "format " << r.format;
}

TEST(FormatArgs, UnknownAndUnfinishedConversions) {
  const Literal rows[] = {
      {"50%", {}, "50%"},
      {"%", {}, "%"},
      {"%q%d", {fmt_arg(4)}, "%q4"},
      {"%f|%s", {fmt_arg("t")}, "%f|t"},
      {"%-5", {fmt_arg(1)}, "%-5"},
      {"%5.", {}, "%5."},
      {"%l", {}, "%l"},
      {"%%d", {fmt_arg(1)}, "%d"},
      {"%zq%d", {fmt_arg(1)}, "%zq1"},
  };
  for (const Literal& r : rows) EXPECT_EQ(run(r.format, r.args), r.expected) << "format " << r.format;
}

TEST(FormatArgs, UnsignedConversionsUseLow32Bits) {
  const Literal rows[] = {
      {"%u", {fmt_arg(int64_t{0x100000005})}, "5"},
      {"%lx", {fmt_arg(int64_t{-1})}, "ffffffff"},
      {"%o", {fmt_arg(int64_t{INT64_MIN})}, "0"},
      {"%d", {fmt_arg(int64_t{0x100000005})}, "4294967301"},
      {"%c", {fmt_arg(0x141)}, "A"},
  };
  for (const Literal& r : rows) EXPECT_EQ(run(r.format, r.args), r.expected) << "format " << r.format;
}

TEST(FormatArgs, OutputIsCutAtCapacity) {
  EXPECT_EQ(run("abcdef", {}, 4), "abc");
  EXPECT_EQ(run("%10d", {fmt_arg(5)}, 6), "     ");
  EXPECT_EQ(run("%-10d|", {fmt_arg(123)}, 3), "12");
  EXPECT_EQ(run("%s%s", {fmt_arg("abc"), fmt_arg("def")}, 5), "abcd");
  EXPECT_EQ(run("%.9d", {fmt_arg(1)}, 4), "000");
  EXPECT_EQ(run("%d", {fmt_arg(INT64_MIN)}, 4), "-92");
  EXPECT_EQ(run("x", {}, 1), "");

  char untouched = '#';
  EXPECT_EQ(format_args(&untouched, 0, "abc", nullptr, 0), 0u);
  EXPECT_EQ(untouched, '#');
}

TEST(FormatArgs, HugeWidthsAndPrecisionsStayBounded) {
  EXPECT_EQ(run("%99999999999999999999d", {fmt_arg(1)}, 8), "       ");
  EXPECT_EQ(run("%*d", {fmt_arg(INT64_MIN), fmt_arg(1)}, 8), "1      ");
  EXPECT_EQ(run("%.*s|", {fmt_arg(INT64_MAX), fmt_arg("ab")}), "ab|");
  EXPECT_EQ(run("%.*d", {fmt_arg(INT64_MIN), fmt_arg(0)}), "0");
}

// A format is kept parsed by its address. A slot rewritten in place prints
// by its new text at once when its writer says so, and also when any other
// setting was written since (the version moved): every writer of settings
// announces its write.
TEST(FormatArgs, RewrittenFormatSlotPrintsItsNewText) {
  char slot[52];
  char other[8] = "";
  strcpy(slot, "%3d|");
  EXPECT_EQ(run(slot, {fmt_arg(7)}), "  7|");
  strcpy(slot, "%-3d|");  // longer
  format_changed(slot);
  EXPECT_EQ(run(slot, {fmt_arg(7)}), "7  |");
  strcpy(slot, "%-3x|");  // same length, one byte changed; another setting written
  format_changed(other);
  EXPECT_EQ(run(slot, {fmt_arg(255)}), "ff |");
  strcpy(slot, "%s");  // shorter; all settings rewritten
  formats_changed();
  EXPECT_EQ(run(slot, {fmt_arg("ab")}), "ab");
  strcpy(slot, "%s%d");  // the old text is the start of the new one
  format_changed(nullptr);
  EXPECT_EQ(run(slot, {fmt_arg("ab"), fmt_arg(1)}), "ab1");
  format_changed(slot);
  strcpy(slot, "<%s>");
  EXPECT_EQ(run(slot, {fmt_arg("ab")}), "<ab>");
  // The kept pieces hold no arguments: each call takes its own.
  EXPECT_EQ(run(slot, {fmt_arg(3)}), "<%s>");
  EXPECT_EQ(run(slot, {}), "<%s>");
  EXPECT_EQ(run(slot, {fmt_arg("cd")}), "<cd>");
  format_changed("never used");
}

// Decimal fields are written in place when they fit and through a buffer,
// cut, when they reach the end of the output: both as printf gives them.
TEST(FormatArgs, DecimalFieldsInPlaceAndAtTheEdge) {
  struct Case {
    const char* format;
    int64_t value;
    size_t cap;
  };
  const Case cases[] = {
      {"%4d|", -12, 64},  {"%-5d|", -12, 64}, {"%d", 0, 64},      {"%3u|", 7, 64},  {"%ld", INT64_MIN, 64},
      {"%ld", INT64_MAX, 64}, {"%6d", 123456, 5}, {"%6d", -12345, 6}, {"%-6d|", 12, 6}, {"%8d", 1, 8},
      {"%8d", 1, 9},      {"%3d%3d", 9, 5},   {"%lu", -1, 64},    {"%10ld", 1000000000000, 64},
  };
  for (const Case& c : cases) {
    char want[64];
    char got[64];
    if (strcmp(c.format, "%lu") == 0) {
      snprintf(want, c.cap, "%u", static_cast<unsigned>(c.value));
    } else if (strcmp(c.format, "%3u|") == 0) {
      snprintf(want, c.cap, c.format, static_cast<unsigned>(c.value));
    } else if (strchr(c.format, 'l') != nullptr) {
      snprintf(want, c.cap, c.format, static_cast<long>(c.value));
    } else if (strcmp(c.format, "%3d%3d") == 0) {
      snprintf(want, c.cap, c.format, static_cast<int>(c.value), static_cast<int>(c.value));
    } else {
      snprintf(want, c.cap, c.format, static_cast<int>(c.value));
    }
    const FmtArg args[] = {fmt_arg(c.value), fmt_arg(c.value)};
    format_args(got, c.cap, c.format, args, 2);
    EXPECT_STREQ(got, want) << c.format << " " << c.value << " cap " << c.cap;
  }
}

// Formats too long, or of too many pieces, to be kept are parsed on every
// use and give the same text.
TEST(FormatArgs, FormatsTooLargeToKeepStillMatchPrintf) {
  std::string many;
  std::vector<FmtArg> args;
  char want[512];
  for (int k = 0; k < 40; ++k) many += "%d,";
  snprintf(want, sizeof want, many.c_str(), 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
           21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39);
  for (int k = 0; k < 40; ++k) args.push_back(fmt_arg(k));
  EXPECT_EQ(run(many.c_str(), args, 512), want);

  const std::string long_text = std::string(150, 'x') + "%5s|" + std::string(150, 'y') + "%";
  EXPECT_EQ(run(long_text.c_str(), {fmt_arg("ab")}, 512),
            std::string(150, 'x') + "   ab|" + std::string(150, 'y') + "%");
  // Cut at the capacity inside the long literal run.
  EXPECT_EQ(run(long_text.c_str(), {fmt_arg("ab")}, 11), std::string(10, 'x'));
}

// The same text at two addresses, and two texts alternating at one: each
// call prints by the text it is given.
TEST(FormatArgs, KeptFormatsFollowTheirAddresses) {
  char a[16], b[16];
  strcpy(b, "[%d]");
  for (int k = 0; k < 4; ++k) {
    strcpy(a, k % 2 == 0 ? "(%d)" : "[%d]");
    format_changed(a);
    EXPECT_EQ(run(a, {fmt_arg(k)}), (k % 2 == 0 ? "(" : "[") + std::to_string(k) + (k % 2 == 0 ? ")" : "]"));
    EXPECT_EQ(run(b, {fmt_arg(k)}), "[" + std::to_string(k) + "]");
  }
}

}  // namespace
