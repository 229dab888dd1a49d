// The compiled day against the walk: the same command lines run once with
// the compiled day and once with the walk alone, each in a child process
// of its own (a run leaves global state behind), and their output bytes,
// error bytes and exit statuses compared. The runs are long, cover every
// layout letter alone, in blocks and with frame lines, in the three kinds
// of output encoding, and include runs the compiled day must hand back to
// the walk (settings and prefixes that change the lines).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "layout/compiled_day.h"
#include "driver/driver.h"
#include "platform/platform.h"
#include "platform/platform_test.h"

namespace {

struct Result {
  std::string out;
  std::string err;
  int status = -1;
  uint32_t compiled = 0;  // lines a compiled form printed
};

std::string read_file(FILE* f) {
  std::string text;
  char buf[65536];
  rewind(f);
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  return text;
}

// Runs the program on the words in a child; the child reports the count
// of compiled days through a pipe.
Result run(const std::string& words, bool compiled, const char* codeset) {
  Result r;
  FILE* out = tmpfile();
  FILE* err = tmpfile();
  int pipe_fds[2];
  if (out == nullptr || err == nullptr || pipe(pipe_fds) != 0) return r;
  fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipe_fds[0]);
    std::vector<std::string> list{"zarnlt"};
    std::istringstream in(words);
    for (std::string w; in >> w;) list.push_back(w);
    std::vector<char*> argv;
    for (std::string& w : list) argv.push_back(w.data());
    argv.push_back(nullptr);
    compiled_days_allowed = compiled;
    platform_set_codeset(codeset);
    platform_hold_codeset(true);
    unsetenv("ZARNLT");
    platform_set_fds(fileno(out), fileno(err));
    const int status = run_program(static_cast<int>(list.size()), argv.data());
    const uint32_t count = compiled_lines_printed;
    if (write(pipe_fds[1], &count, sizeof count) != sizeof count) _exit(99);
    program_exit(status);
  }
  close(pipe_fds[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (read(pipe_fds[0], &r.compiled, sizeof r.compiled) != sizeof r.compiled) r.compiled = 0;
  close(pipe_fds[0]);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = read_file(out);
  r.err = read_file(err);
  fclose(out);
  fclose(err);
  return r;
}

struct Case {
  const char* words;
  bool compiled;  // whether the compiled day is to print at least one day
};

// Every layout letter alone and in blocks over long runs, from dates where
// calendars switch, years turn negative and day numbers grow a digit.
const Case kCases[] = {
    {"1900 1 1 *(40000) /g", true},
    {"1582 1 1 *(3000) /(FGHIJ)", false},  // compact columns: the walk
    {"1582 1 1 *(3000) /fghij", true},
    {"1582 1 1 *(3000) /FGHIJ", true},
    {"-4800 1 1 *(20000) /GJ", true},
    {"-100 12 1 *(5000) /gjhiu", true},
    {"1 1 1 *(40000) /IJ", true},
    {"600 7 16 18:00 *(30000) /HI", true},
    {"2000 1 1 17:59 *(3000) /FGHIJ", true},
    {"1792 9 22 *(5000) /F", true},
    {"1792 9 22 *(5000) /f", true},
    {"2000 1 1 *(20000) /d", true},
    {"2000 1 1 *(5000) /D", true},
    {"2000 1 1 12:34:56 *(5000) /dD", true},
    {"-1000000 *(3000) /dg", true},
    {"D 999990 *(30) /d", true},       // the day number grows a digit
    {"D -1073741830 *(20) /dg", true},  // past the 420-day cycle's safe range
    {"2000 1 1 *(3000)", true},         // the built-in block
    // A run of one day is the walk's: compiling its text costs more than
    // walking it once. Two days are compiled.
    {"2000 1 1", false},
    {"2000 1 1 /g", false},
    {"2000 1 1 *(2)", true},
    {"2000 1 1 *(2) /g", true},
    // A footer the compiled day leaves to the walk: the compiled days stop
    // at the first day with it, the walk prints that day, and the days
    // after it are compiled again, one at a time, up to the next.
    {"2000 1 1 *(30) /g Rv=7 +compiled_day_footer", true},
    {"2000 1 1 *(30) /gd +compiled_day_footer", false},  // a footer on every day
    {"1800 1 1 *(2000) /db-wgjifm", true},
    {"1850 1 1 *(2000) /wWnN@", true},
    {"600 1 1 *(30000) /wn", true},
    {"1330 1 1 *(25000) /w", true},  // two courts: two lines on a day
    {"1860 1 1 *(8000) /WN", true},  // the lunisolar table ends, Gregorian dates go on
    {"2019 4 1 *(100) /wg", true},   // a new era within a month
    {"593 1 1 *(40000) /wN", true},   // from before the table's first new year
    {"1300 1 1 *(40000) /nW", true},  // the two courts begin and end
    {"1860 1 1 *(200000) /wn", true},  // the table ends; the Gregorian eras
    {"1330 1 25 *(20000) /wn misoka=3", true},   // the column's months turn early
    {"1330 1 25 *(20000) /wn misoka=-2", true},  // and late
    {"1330 1 1 *(20000) /wn Vv=593", true},      // V chooses the first list that names the day
    {"1330 1 1 *(20000) /WN Vv=1331", true},     // a V that chooses no list
    {"1330 1 1 *(5000) /wn nv=2", true},         // the day's stem and branch: every day made anew
    {"1330 1 1 *(5000) /wn nv=128", true},       // the weekday
    {"1330 1 1 *2(20000) /wn", true},            // steps of two days
    {"1330 1 1 *-1(20000) /wn", true},           // backwards
    {"1330 1 1 *(5000) /(wn)", false},           // compact columns: the walk
    {"D 2206976 *7(64) /WNwn", true},            // a later line of a day takes the kept line of an earlier one
    {"1330 1 31 /wn *M(400)", false},            // by months: the walk
    {"1330 2 28 /wn *Y(300)", false},            // by years
    {"2000 1 1 *(2000) /MmUuBbR", true},
    // The letters without a column are an error on the command line; from a
    // resource file (written by the test) they are taken with a message.
    {"2000 1 1 *(2000) +compiled_day_letters", true},
    {"2000 1 1 *(2000) /CcEeKkLlSsYy", true},
    // The 旧暦 and almanac columns: year ends and leap months (2033 has the
    // 閏11 of the 冬至 reading), the end of the year table in 1873, its
    // start in 593, the ends of the computed and of the almanac years, and
    // runs in steps, backwards and between frame lines.
    {"1850 1 1 *(20000) /K", true},
    {"1872 6 1 *(2000) /k", true},
    {"2020 1 1 *(6000) /gK", true},
    {"592 6 1 *(1000) /Kg", true},
    {"-4001 6 1 *(3000) /Kk", true},
    {"7998 6 1 *(1000) /gK", true},
    {"1990 1 1 *(20000) /S", true},
    {"1990 1 1 *(5000) /s", false},  // only term and seasonal days: the walk
    {"1990 1 1 *(5000) /Yy", true},
    {"-1001 6 1 *(2000) /SsYy", true},
    {"2998 6 1 *(2000) /gSY", true},
    {"2000 1 1 *(3000) /(KSY)", false},  // compact columns: the walk
    {"2000 1 1 *(3000) /gKSYksy", true},
    {"2000 1 1 *3(3000) /KS", true},
    {"2000 1 1 *-1(3000) /KSk", true},
    {"2030 1 1 *(2000) /=K-S_Y", true},
    // The 暦注 column: every day and only the days with a 選日, the ends of
    // the almanac years (nothing printed beyond them, one message), the
    // readings, steps, backwards, and between frame lines.
    {"1873 1 1 *(82000) /C", true},
    {"1990 1 1 *(5000) /c", true},
    {"-1001 6 1 *(2000) /Cc", true},
    {"2998 6 1 *(2000) /gCc", true},
    {"1860 1 1 *(8000) /Cg c=15", true},
    {"2000 1 1 *(3000) /(Cc)", false},  // compact columns: the walk
    {"2000 1 1 *3(3000) /KCS", true},
    {"2000 1 1 *-1(3000) /cC", true},
    {"2030 1 1 *(2000) /=C-K_c", true},
    {"2000 1 1 *(1000) /=g-i_j~f", true},
    {"2000 1 1 *(1000) /=g-i_j~f?", false},  // the banner: the walk
    {"2000 1 1 *(1000) /=5g-0i:3j=12", true},
    {"2000 1 1 *(2000) /g Rv=7", true},  // framed every seven days
    {"2000 1 1 *3(2000) /gd", true},    // steps of three days
    {"2000 1 1 *-1(2000) /gd", true},
    {"2000 1 1 *3/2(2000) /gd", false},  // a word with a slash is a per-day word
    {"2000 1 31 /g *M(400)", false},  // by months: the walk
    {"2000 2 29 /g *Y(300)", false},
    {"2000 1 1 *(500) /g uv=1", true},
    {"2000 1 1 *(500) /g uv=0", true},
    {"2000 1 1 *(500) /(g)", false},
    {"2000 1 1 *(500) /[g]d", false},
    {"2000 1 1 *(500) /g\\=", false},  // an escape: the walk
    {"2000 1 1 *(500) /g^", false},    // a marker: the walk
    {"2000 1 1 *(500) /g ~>", false},  // a prefix: the walk
    {"2000 1 1 *(500) /gd =*Jan*", false},  // a filter
    // An empty filter passes every line: with '==' the run goes on, and the
    // compiled day prints it; with '=' it ends after the first line, which
    // the walk prints.
    {"1990 1 1 *(500) /dKSC ==", true},
    {"2000 1 1 *(500) /gd =", false},
    {"1990 1 1 *(500) /KSC =", false},
    {"2000 1 1 *(60M) /g", false},      // paging
    {"2000 1 1 *(500) /g Sun/", false},   // a per-day condition
    {"2000 1 1 *(500) /g next", false},
    // Repeats by 旧暦 months and years, by the almanac columns' Gregorian
    // ones, and pages that the 旧暦, the almanac or no column serve: the
    // walk prints them, and the compiled day hands them back to it.
    {"2025 6 1 *M(40) /dK", false},
    {"2026 1 1 *2M(40) /gKk", false},
    {"2026 1 1 *-1Y(40) /K", false},
    {"1872 11 1 *M(30) /dK", false},
    {"2026 1 31 *M(40) /gS", false},
    {"2024 2 29 *Y(20) /dYy", false},
    {"2026 1 31 *M(40) /dCc", false},
    {"2025 7 1 *(3M) /K", false},
    {"2026 1 1 *(2M) /dS", false},
    {"2000 1 1 *(2M) /d", false},
    {"2000 1 1 *Y(3M) /g", false},
    // The sky columns: a run of days, backwards, in steps, far north.
    {"2026 1 1 *(800) /gLE", true},
    {"2026 1 1 *-1(400) /gLlEe", true},
    {"2026 1 1 *9(200) /LE", true},
    {"2026 1 1 *(400) /gLE place=69.65,18.96,+1", true},
};

class CompiledDay : public ::testing::TestWithParam<const char*> {};

TEST_P(CompiledDay, PrintsWhatTheWalkPrints) {
  const char* codeset = GetParam();
  // The codesets run as processes of their own at once: each writes the
  // file under a name of its own and renames it into place, so that no run
  // reads it half written.
  const struct {
    const char* name;
    const char* text;
  } kFiles[] = {{"compiled_day_letters.rsc", "layout: \"AaCcEeKkLlOoPpQqSsTtVvXxYyZz\"\n"},
                {"compiled_day_footer.rsc", "footer: \"_!\"\n"}};
  for (const auto& file : kFiles) {
    const std::string own = std::string(file.name) + "." + codeset;
    FILE* rsc = fopen(own.c_str(), "w");
    ASSERT_NE(rsc, nullptr);
    fputs(file.text, rsc);
    fclose(rsc);
    ASSERT_EQ(rename(own.c_str(), file.name), 0);
  }
  for (const Case& c : kCases) {
    const Result walk = run(c.words, false, codeset);
    const Result fast = run(c.words, true, codeset);
    EXPECT_EQ(walk.compiled, 0u) << c.words;
    EXPECT_EQ(fast.status, walk.status) << c.words;
    EXPECT_EQ(fast.err, walk.err) << c.words;
    EXPECT_FALSE(walk.out.empty()) << c.words;
    EXPECT_TRUE(fast.out == walk.out) << c.words << ": output differs at byte "
                                      << std::mismatch(fast.out.begin(), fast.out.end(), walk.out.begin(),
                                                       walk.out.end())
                                                 .first -
                                             fast.out.begin();
    // A conversion with a state between pieces is left to the walk.
    const bool stateful = std::string(codeset) == "ISO-2022-JP";
    EXPECT_EQ(fast.compiled > 0, c.compiled && !stateful) << c.words << " " << codeset;
  }
}

INSTANTIATE_TEST_SUITE_P(Codesets, CompiledDay, ::testing::Values("UTF-8", "CP932", "ISO-2022-JP"));

}  // namespace
