#include "platform/platform.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/platform_test.h"
#include "text/sjis.h"

namespace {

// "ユリウス通日（土）" in UTF-8 and in Shift-JIS.
const char kUtf8Text[] =
    "\343\203\246\343\203\252\343\202\246\343\202\271\351\200\232\346\227\245\357\274\210\345\234\237\357\274\211";
const char kSjisText[] = "\203\206\203\212\203E\203X\222\312\223\372\201i\223y\201j";

// Sends standard output and standard error into a temporary file for the
// life of the object and gives back what was written.
class Capture {
 public:
  Capture() : file_(tmpfile()) { platform_set_fds(fileno(file_), fileno(file_)); }
  ~Capture() {
    platform_set_fds(1, 2);
    fclose(file_);
  }
  int fd() const { return fileno(file_); }
  std::string text() {
    out_flush();
    std::string all;
    char buf[4096];
    off_t at = 0;
    ssize_t n;
    while ((n = pread(fd(), buf, sizeof buf, at)) > 0) {
      all.append(buf, static_cast<size_t>(n));
      at += n;
    }
    return all;
  }

 private:
  FILE* file_;
};

std::string through_output(const std::string& sjis) {
  Capture cap;
  out_write(sjis.data(), sjis.size());
  return cap.text();
}

class PlatformUtf8 : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(platform_set_codeset("UTF-8")); }
};

TEST_F(PlatformUtf8, TextRoundTripsThroughShiftJis) {
  char sjis[64];
  ASSERT_TRUE(locale_to_sjis(kUtf8Text, sjis, sizeof sjis));
  EXPECT_STREQ(sjis, kSjisText);
  EXPECT_EQ(through_output(sjis), kUtf8Text);
  // The plain C codeset is taken as UTF-8.
  ASSERT_TRUE(platform_set_codeset("ANSI_X3.4-1968"));
  EXPECT_EQ(through_output(kSjisText), kUtf8Text);
}

TEST_F(PlatformUtf8, LocaleTextWithoutShiftJisFormIsRefused) {
  struct Row {
    const char* in;
    size_t cap;
    bool ok;
  };
  const Row rows[] = {
      {"date \360\237\230\200" /* 😀 */, 64, false},
      {"bad \377 byte", 64, false},
      {"cut \343\203", 64, false},  // a character cut short
      {"abcd", 5, true},
      {"abcd", 4, false},
      {"\343\203\246" /* ユ */, 3, true},
      {"\343\203\246" /* ユ */, 2, false},
      {"", 1, true},
  };
  for (const Row& r : rows) {
    char out[64];
    memset(out, '#', sizeof out);
    EXPECT_EQ(locale_to_sjis(r.in, out, r.cap), r.ok) << r.in << " cap " << r.cap;
    EXPECT_NE(memchr(out, '\0', r.cap), nullptr) << r.in;
  }
}

TEST_F(PlatformUtf8, InvalidShiftJisIsShownAsQuestionMark) {
  struct Row {
    std::string sjis;
    std::string shown;
  };
  const Row rows[] = {
      {"ab\225", "ab?"},                                  // lead byte cut off at the end
      {"\225\nx", "?\nx"},                                // lead byte before a newline
      {std::string("\225\0z", 3), std::string("?\0z", 3)},  // lead byte before NUL
      {"\200\240\375\376\377", "?????"},                   // bytes that are never characters
      {"\225\134", "\350\241\250" /* 表: trail byte '\' */},
      {"\261", "\357\275\261" /* ｱ, single-byte katakana */},
      {"\205\100-", "?-"},                                // unassigned double-byte code
      {"\203\206\225", "\343\203\246?" /* ユ then a cut lead byte */},
  };
  for (const Row& r : rows) EXPECT_EQ(through_output(r.sjis), r.shown);
}

// iconv's UTF-8 form of one Shift-JIS character, or "?" when it has none:
// what the output showed when every character went through iconv.
std::string iconv_form(const std::string& sjis) {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) return "<no iconv>";
  char out[16];
  char* in = const_cast<char*>(sjis.data());
  size_t in_left = sjis.size();
  char* o = out;
  size_t o_left = sizeof out;
  const size_t r = iconv(cd, &in, &in_left, &o, &o_left);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) return "?";
  return std::string(out, sizeof out - o_left);
}

// The built-in table against iconv for every one- and two-byte code, each
// written alone and all of them in one run.
TEST_F(PlatformUtf8, EveryShiftJisCharacterShowsAsIconvShowsIt) {
  std::string all_in, all_want;
  auto check = [&](const std::string& sjis) {
    const std::string want = iconv_form(sjis);
    EXPECT_EQ(through_output(sjis), want) << std::hex << static_cast<unsigned>(static_cast<unsigned char>(sjis[0]))
                                          << " " << (sjis.size() > 1 ? static_cast<unsigned char>(sjis[1]) : 0u);
    all_in += sjis;
    all_want += want;
  };
  for (unsigned b = 0xA1; b <= 0xDF; ++b) check(std::string(1, static_cast<char>(b)));
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead >= 0xA0 && lead <= 0xDF) continue;
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      check(std::string{static_cast<char>(lead), static_cast<char>(trail)});
    }
  }
  EXPECT_EQ(through_output(all_in), all_want);
}

// Runs of ASCII of every length before and after characters beyond it,
// bytes that are no Shift-JIS and a lead byte before an ASCII byte, mixed
// at every alignment: each piece shows as it shows alone.
TEST_F(PlatformUtf8, MixedTextShowsPieceByPiece) {
  const std::string pieces[] = {"\x8c\x8e", "\xb1", "\x93\xfa", "\x80", "\xa0", "\xfd", "\x81" "0", "\x88\x9f"};
  const std::string forms[] = {iconv_form("\x8c\x8e"), iconv_form("\xb1"), iconv_form("\x93\xfa"), "?", "?", "?",
                               "?0", iconv_form("\x88\x9f")};
  uint32_t state = 12345;
  auto next = [&state](uint32_t n) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % n;
  };
  for (int line = 0; line < 300; ++line) {
    std::string in, want;
    for (int k = 0; k < 12; ++k) {
      const std::string ascii(next(14), static_cast<char>('a' + k));
      in += ascii;
      want += ascii;
      const uint32_t p = next(8);
      in += pieces[p];
      want += forms[p];
    }
    ASSERT_EQ(through_output(in), want) << line;
  }
}

TEST_F(PlatformUtf8, LongOutputCrossesTheBufferIntact) {
  std::string sjis, utf8;
  for (int k = 0; k < 9000; ++k) {
    sjis += kSjisText;
    sjis += '\n';
    utf8 += kUtf8Text;
    utf8 += '\n';
  }
  Capture cap;
  // Pieces of odd sizes so that double-byte characters are split only by
  // the caller's own cuts at whole characters.
  for (size_t at = 0; at < sjis.size(); at += 19) out_write(sjis.data() + at, std::min<size_t>(19, sjis.size() - at));
  EXPECT_EQ(cap.text(), utf8);
}

TEST_F(PlatformUtf8, StandardErrorFollowsBufferedOutput) {
  Capture cap;
  out_write("first ", 6);
  err_write(kSjisText, strlen(kSjisText));
  const FmtArg args[] = {fmt_arg("x"), fmt_arg(42)};
  err_print_args(" %s=%03d\n", args, 2);
  EXPECT_EQ(cap.text(), std::string("first ") + kUtf8Text + " x=042\n");
}

TEST_F(PlatformUtf8, ArgumentsAndEnvironmentAreConverted) {
  char w0[] = "/usr/bin/zarnlt";
  char w1[sizeof kUtf8Text];
  memcpy(w1, kUtf8Text, sizeof kUtf8Text);
  char* argv[] = {w0, w1, nullptr};
  char** words = platform_arguments(2, argv);
  EXPECT_STREQ(words[0], w0);
  EXPECT_STREQ(words[1], kSjisText);
  EXPECT_EQ(words[2], nullptr);

  setenv("ZARNLT_PLATFORM_TEST", kUtf8Text, 1);
  const char* v = platform_getenv("ZARNLT_PLATFORM_TEST");
  ASSERT_NE(v, nullptr);
  EXPECT_STREQ(v, kSjisText);
  unsetenv("ZARNLT_PLATFORM_TEST");
  EXPECT_EQ(platform_getenv("ZARNLT_PLATFORM_TEST"), nullptr);
}

// A variable read on every line is kept while the environment stays, and
// follows every change to it: set, set anew, removed, and other variables
// added or removed around it.
TEST_F(PlatformUtf8, KeptVariableFollowsTheEnvironment) {
  const char* before = getenv("ZARNLT_KEPT_TEST");
  ASSERT_EQ(before, nullptr);
  KeptVariable kept;
  EXPECT_EQ(platform_getenv_shown_kept("ZARNLT_KEPT_TEST", kept), nullptr);
  setenv("ZARNLT_KEPT_TEST", "AAA", 1);
  const char* first = platform_getenv_shown_kept("ZARNLT_KEPT_TEST", kept);
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first, "AAA");
  // Unchanged: the same copy, not a new lookup and conversion.
  EXPECT_EQ(platform_getenv_shown_kept("ZARNLT_KEPT_TEST", kept), first);
  setenv("ZARNLT_KEPT_TEST", "BBB", 1);
  EXPECT_STREQ(platform_getenv_shown_kept("ZARNLT_KEPT_TEST", kept), "BBB");
  setenv("ZARNLT_KEPT_OTHER", "1", 1);
  EXPECT_STREQ(platform_getenv_shown_kept("ZARNLT_KEPT_TEST", kept), "BBB");
  unsetenv("ZARNLT_KEPT_TEST");
  EXPECT_EQ(platform_getenv_shown_kept("ZARNLT_KEPT_TEST", kept), nullptr);
  setenv("ZARNLT_KEPT_TEST", "C\tD", 1);
  EXPECT_STREQ(platform_getenv_shown_kept("ZARNLT_KEPT_TEST", kept), "C?D");  // only shown
  unsetenv("ZARNLT_KEPT_OTHER");
  EXPECT_STREQ(platform_getenv_shown_kept("ZARNLT_KEPT_TEST", kept), "C?D");
  setenv("ZARNLT_KEPT_TEST", "EEE", 1);
  EXPECT_STREQ(platform_getenv_shown_kept("ZARNLT_KEPT_TEST", kept), "EEE");
  unsetenv("ZARNLT_KEPT_TEST");
}

// What a file holds, as bytes.
std::string file_text(const char* path) {
  std::string all;
  FILE* f = fopen(path, "rb");
  if (f == nullptr) return "<missing>";
  char buf[256];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) all.append(buf, n);
  fclose(f);
  return all;
}

TEST_F(PlatformUtf8, CommandWordsReachTheShellAsWords) {
  char path[] = "/tmp/zarnlt_cmd_XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  const std::string to_file = std::string("> ") + path + " printf '%s|'";
  struct Row {
    std::string data;  // Shift-JIS
    std::string seen;  // what the command got, one word a piece
  };
  const Row rows[] = {
      {"a b", "a|b|"},
      {"x;echo INJECTED;#", "x;echo|INJECTED;#|"},
      {"(5)10Kankin $(id) `id` *", "(5)10Kankin|$(id)|`id`|*|"},
      {"it's \"q\"", "it's|\"q\"|"},
      {std::string("\t") + kSjisText + "  \225\134", std::string(kUtf8Text) + "|\350\241\250|"},
      {"", "|"},  // no words: printf with its format alone
  };
  for (const Row& r : rows) {
    run_command(to_file.c_str(), 0, 0, r.data.c_str());
    EXPECT_EQ(file_text(path), r.seen) << r.data;
  }

  // The marker of the depth reaches the command.
  run_command((std::string("> ") + path + " printf %s \"$ZARNLT_DEPTH\"").c_str(), 0, 0, "");
  EXPECT_EQ(file_text(path), "1");

  // A command longer than the conversion buffer is not run at all.
  run_command((std::string("printf x > ") + path + " #").c_str(), 0, 0, std::string(5000, 'a').c_str());
  EXPECT_EQ(file_text(path), "1");
  unlink(path);
}

TEST_F(PlatformUtf8, LookAlikesOfGrammarBytesKeepFullWidthForms) {
  struct Row {
    const char* codeset;
    const char* in;
    const char* sjis;
  };
  const Row rows[] = {
      {"UTF-8", "\302\245!echo", "\201\217!echo"},   // ¥ is not '\'
      {"UTF-8", "\342\200\276!echo", "\201\120!echo"}, // ‾ is not '~'
      {"UTF-8", "d\302\245", "d\201\217"},
      {"UTF-8", "\\~", "\\~"},                       // typed ASCII stays ASCII
      {"UTF-8", "\357\277\245\357\277\243", "\201\217\201\120"},  // the full-width forms themselves
      {"ISO-8859-1", "\245x", "\201\217x"},          // ¥ of another locale
      {"sjis", "\201\217\\", "\201\217\\"},          // Shift-JIS locale: bytes as typed
  };
  for (const Row& r : rows) {
    ASSERT_TRUE(platform_set_codeset(r.codeset));
    char out[64];
    ASSERT_TRUE(locale_to_sjis(r.in, out, sizeof out)) << r.in;
    EXPECT_STREQ(out, r.sjis) << r.codeset << " " << r.in;
  }
  ASSERT_TRUE(platform_set_codeset("UTF-8"));
}

TEST_F(PlatformUtf8, ShownValuesNeverFailAndNeverBreakALine) {
  struct Row {
    const char* value;
    const char* shown;
  };
  const Row rows[] = {
      {"JST\n!echo PWNED #", "JST?!echo PWNED #"},
      {"a\tb\rc\033[1m\177", "a?b?c?[1m?"},
      {"x\360\237\230\200y" /* 😀 */, "x?y"},
      {"\355\240\200" /* a lone surrogate */, "?"},
      {"a\342 hb", "a? hb"},  // a sequence cut short takes nothing after it
      {"\343\203\246\302\245" /* ユ¥ */, "\203\206\201\217"},
  };
  for (const Row& r : rows) {
    setenv("ZARNLT_PLATFORM_TEST", r.value, 1);
    const char* v = platform_getenv_shown("ZARNLT_PLATFORM_TEST");
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(v, r.shown) << r.value;
  }
  unsetenv("ZARNLT_PLATFORM_TEST");
  // Argument 0 is shown too.
  char w0[] = "/bin/za\nrn\360\237\230\200";
  char* argv[] = {w0, nullptr};
  EXPECT_STREQ(platform_arguments(1, argv)[0], "/bin/za?rn?");
}

TEST_F(PlatformUtf8, EnvironmentNamesAreLookedUpInTheLocaleEncoding) {
  setenv("\346\232\246" /* 暦 */, "/g", 1);
  const char* v = platform_getenv_raw("\227\357" /* 暦 in Shift-JIS */);
  ASSERT_NE(v, nullptr);
  EXPECT_STREQ(v, "/g");
  unsetenv("\346\232\246");
  // Words are converted one at a time.
  EXPECT_STREQ(platform_word("\343\203\246\343\203\252 rest", 6), "\203\206\203\212");
}

using PlatformDeathTest = PlatformUtf8;

TEST_F(PlatformDeathTest, UnconvertibleArgumentEndsWithStatus1) {
  char w0[] = "zarnlt";
  char w1[] = "2000";
  char w2[] = "x\360\237\230\200" /* 😀 */;
  char* argv[] = {w0, w1, w2, nullptr};
  // "シフトJISで表せない文字があります: " followed by the word as given.
  EXPECT_EXIT(platform_arguments(3, argv), ::testing::ExitedWithCode(1),
              "^\343\202\267\343\203\225\343\203\210JIS\343\201\247\350\241\250\343\201\233"
              "\343\201\252\343\201\204\346\226\207\345\255\227\343\201\214\343\201\202\343\202\212"
              "\343\201\276\343\201\231: x\360\237\230\200\n$");
  setenv("ZARNLT_PLATFORM_TEST", "\355\240\200" /* a lone surrogate */, 1);
  EXPECT_EXIT(platform_getenv("ZARNLT_PLATFORM_TEST"), ::testing::ExitedWithCode(1), "JIS");
  unsetenv("ZARNLT_PLATFORM_TEST");
}

TEST_F(PlatformDeathTest, CommandsNestedTooDeepAreRefused) {
  setenv("ZARNLT_DEPTH", "2", 1);
  platform_init();
  unsetenv("ZARNLT_DEPTH");
  // "コマンドの入れ子が深すぎます"
  EXPECT_EXIT(run_command("true", 0, 0, ""), ::testing::ExitedWithCode(1),
              "\343\202\263\343\203\236\343\203\263\343\203\211\343\201\256");
  platform_init();
  EXPECT_EXIT((run_command("exit 0", 0, 0, ""), program_exit(0)), ::testing::ExitedWithCode(0), "");
}

TEST_F(PlatformDeathTest, ExitAndBreakWriteBufferedOutput) {
  {
    Capture cap;
    EXPECT_EXIT((out_write("bye", 3), program_exit(3)), ::testing::ExitedWithCode(3), "");
    EXPECT_EQ(cap.text(), "bye");
  }
  {
    Capture cap;
    EXPECT_EXIT((install_break_handler(), out_write("cut", 3), raise(SIGINT)), ::testing::ExitedWithCode(2), "");
    EXPECT_EQ(cap.text(), "cut");
  }
}

TEST(PlatformShiftJisLocale, BytesPassUnchanged) {
  ASSERT_TRUE(platform_set_codeset("sjis"));
  char out[64];
  ASSERT_TRUE(locale_to_sjis(kSjisText, out, sizeof out));
  EXPECT_STREQ(out, kSjisText);
  EXPECT_EQ(through_output(kSjisText), kSjisText);
  EXPECT_EQ(through_output("\225\n"), "?\n");
  ASSERT_TRUE(platform_set_codeset("UTF-8"));
}

// A codeset other than UTF-8 and Shift-JIS goes through iconv; one that
// iconv does not know is taken as UTF-8.
TEST(PlatformOtherLocale, OtherCodesetsGoThroughIconv) {
  ASSERT_TRUE(platform_set_codeset("EUC-JP"));
  iconv_t cd = iconv_open("EUC-JP", "CP932");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  char want[64];
  char* in = const_cast<char*>(kSjisText);
  size_t in_left = strlen(kSjisText);
  char* o = want;
  size_t o_left = sizeof want;
  ASSERT_NE(iconv(cd, &in, &in_left, &o, &o_left), static_cast<size_t>(-1));
  iconv_close(cd);
  const std::string euc(want, sizeof want - o_left);
  EXPECT_EQ(through_output(std::string(kSjisText) + "\225\n"), euc + "?\n");
  char back[64];
  ASSERT_TRUE(locale_to_sjis(euc.c_str(), back, sizeof back));
  EXPECT_STREQ(back, kSjisText);

  ASSERT_TRUE(platform_set_codeset("NO-SUCH-CODESET-7"));
  EXPECT_EQ(through_output(kSjisText), kUtf8Text);
  ASSERT_TRUE(locale_to_sjis(kUtf8Text, back, sizeof back));
  EXPECT_STREQ(back, kSjisText);
  ASSERT_TRUE(platform_set_codeset("UTF-8"));
}

TEST(PlatformBaseName, TakesFileNameWithoutExtension) {
  struct Row {
    const char* arg0;
    size_t cap;
    const char* name;
  };
  const Row rows[] = {
      {"/usr/bin/zarnlt", 32, "zarnlt"},
      {"C:\\BIN\\ZARN.EXE", 32, "ZARN"},
      {"a.b.c", 32, "a.b"},
      {"dir/", 32, ""},
      {"zarnlt", 32, "zarnlt"},
      {"./x.d/run", 32, "run"},
      {"C:\\\225\134.EXE" /* 表.EXE: its trail byte is '\' */, 32, "\225\134"},
      {"/bin/zarnlt", 4, "zar"},
      {"\225\134\225\134" /* 表表 */, 4, "\225\134"},  // never half a character
      {"", 8, ""},
  };
  for (const Row& r : rows) {
    char out[32];
    program_base_name(r.arg0, out, r.cap);
    EXPECT_STREQ(out, r.name) << r.arg0;
  }
}

// Replaces standard input by a pipe for the life of the object.
class PipedStdin {
 public:
  explicit PipedStdin(const char* data) : saved_(dup(0)) {
    int p[2];
    EXPECT_EQ(pipe(p), 0);
    EXPECT_EQ(write(p[1], data, strlen(data)), static_cast<ssize_t>(strlen(data)));
    close(p[1]);
    dup2(p[0], 0);
    close(p[0]);
  }
  ~PipedStdin() {
    dup2(saved_, 0);
    close(saved_);
  }

 private:
  int saved_;
};

TEST(PlatformKeyboard, PipedInputIsNeverTakenAsAKey) {
  PipedStdin in("yz");
  EXPECT_FALSE(key_waiting());
  EXPECT_EQ(read_key(), 'y');  // nothing was consumed by the test
  EXPECT_EQ(read_key(), 'z');
  EXPECT_EQ(read_key(), -1);
}

TEST(PlatformClock, GivesPlausibleLocalTime) {
  ClockDate d = clock_date();
  ClockTime t = clock_time();
  EXPECT_GE(d.year, 2024);
  EXPECT_TRUE(d.month >= 1 && d.month <= 12);
  EXPECT_TRUE(d.day >= 1 && d.day <= 31);
  EXPECT_LE(t.hour, 23);
  EXPECT_LE(t.minute, 59);
  EXPECT_LE(t.second, 59);
}

// The zone name of the u column with TZ unset is the one the system's local
// time uses; here TZ stands in for the system's zone. POSIX zone texts need
// no zone files: the name is what the text gives, JST only for a zone
// named so.
TEST(PlatformClock, ZoneNameIsTheLocalZones) {
  const char* tz = getenv("TZ");
  const std::string saved = tz != nullptr ? tz : "";
  const bool had = tz != nullptr;
  struct Case {
    const char* tz;
    const char* name;
  };
  const Case cases[] = {
      {"JST-9", "JST"},
      {"UTC0", "UTC"},
      {"EST5", "EST"},
      {"<+0330>-3:30", "+0330"},  // a zone named by its offset
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tz);
    setenv("TZ", c.tz, 1);
    char name[16];
    clock_zone_text(name, sizeof name);
    EXPECT_STREQ(name, c.name);
  }
  char small[3];
  clock_zone_text(small, sizeof small);  // cut to fit, never overrun
  EXPECT_STREQ(small, "+0");
  if (had) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace
