// Cost of the comment file on a long run: 100,000 days whose one line (the
// Unix-style column, with the marker '^' in the line prefix) is annotated
// from a comment file of 1,000 entries, against the same run without the
// file. The file is the kind a user keeps: fixed holidays found by their
// month and day, memos over ranges of days, weekday rules, and a few
// entries that no index helps (a text position, a pattern that must not
// match). A last variant has 1,000 entries of that last kind only: the
// cost when every entry has to be tested on every line. The day-number
// line with the comment file that shipped as the holidays example (kept in
// bench/holidays/): entries of month-name dates, which take the year of the
// day shown, read once a year through the year memo.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "calendar/calendar.h"
#include "driver/driver.h"
#include "input/input.h"
#include "output/output.h"
#include "platform/platform.h"
#include "platform/platform_test.h"
#include "settings/program_file.h"

namespace {

constexpr int kDays = 100000;
constexpr DayNumber kFirstDay = 2415021;  // 1900-01-01

const bool quiet = bench::quiet_output();

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// 366 holidays by month and day, 400 memos over ranges of days, 200 rules
// of a weekday in a month and a year, 24 tests of the text at a position
// and 10 rules for working days (patterns that must not match).
std::string user_file() {
  std::string text = "Holidays and memos\n$\n";
  char line[128];
  for (int m = 0; m < 12; ++m) {
    for (int d = 1; d <= 31 && text.size() < 1000000; ++d) {
      if ((m == 1 && d > 29) || ((m == 3 || m == 5 || m == 8 || m == 10) && d > 30)) continue;
      snprintf(line, sizeof line, "=*%s %2d*:holiday-%d-%d\n", kMonths[m], d, m + 1, d);
      text += line;
    }
  }
  for (int i = 0; i < 400; ++i) {
    const int year = 1900 + (i * 274) / 400;
    snprintf(line, sizeof line, "> %d %d %d&< %d %d %d:memo-%d # a stretch of days\n", year, i % 12 + 1,
             i % 28 + 1, year, i % 12 + 1, i % 28 + 1 + 3 + i % 5, i);
    text += line;
  }
  for (int i = 0; i < 200; ++i) {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    snprintf(line, sizeof line, "=*%s %s*&=*%d*:rule-%d\n", days[i % 7], kMonths[i % 12], 1900 + i, i);
    text += line;
  }
  // The days 10 to 19 of a month, by comparing the text at the month.
  for (int i = 0; i < 24; ++i) {
    snprintf(line, sizeof line, ">7 %s 1&<7 %s 2:teens-%d\n", kMonths[i % 12], kMonths[i % 12], i);
    text += line;
  }
  // Working days of a month: a month and two weekdays that must not match.
  for (int i = 0; i < 10; ++i) {
    snprintf(line, sizeof line, "=*%s*&~*Sun*&~*Sat*:workday-%d\n", kMonths[i], i);
    text += line;
  }
  return text;
}

// 1,000 entries that every line has to test in full and that never hold:
// patterns whose pieces are single bytes give the index nothing to find
// them by.
std::string unindexed_file() {
  std::string text = "$\n";
  char line[64];
  for (int i = 0; i < 1000; ++i) {
    snprintf(line, sizeof line, "=*%c?%c*?%d?q*:x%d\n", kMonths[i % 12][0], kMonths[i % 12][2], i % 10, i);
    text += line;
  }
  return text;
}

// The text of a file of the benchmarks' directory.
std::string bench_file(const char* name) {
  std::ifstream in(std::string(ZARNLT_BENCH_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void name_comment(const char* name) {
  char slot[kTextSlot - 1] = {};
  strncpy(slot, name, sizeof slot - 1);
  patch_program(nullptr, settings.comment, sizeof slot, slot);
}

// layout: the letters walked for each day (non-letters end a line), every
// line marked.
void run_days(benchmark::State& state, const std::string& file, const char* layout = "u") {
  const SettingsBlock saved = settings;
  char path[] = "/tmp/zarnlt-bench-XXXXXX";
  const int fd = mkstemp(path);
  close(fd);
  if (!file.empty()) std::ofstream(path, std::ios::binary) << file;
  name_comment(file.empty() ? "" : path);
  store_slot(settings.line, kTextSlot, "^ ");
  time_of_day = {0, 0, 0};
  const RepeatStep step{'D', 1};
  for (auto _ : state) {
    for (int i = 0; i < kDays; ++i) {
      for (const char* p = layout; *p; ++p) {
        if (!render_letter(p, kFirstDay + i, step)) outc('\n');
      }
    }
    out_flush();
  }
  state.SetItemsProcessed(state.iterations() * kDays);
  state.counters["per_day"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kDays, benchmark::Counter::kIsRate |
                                                                         benchmark::Counter::kInvert);
  unlink(path);
  settings = saved;
  formats_changed();
  name_comment("");
}

void BM_MarkedDaysWithoutFile(benchmark::State& state) { run_days(state, ""); }
// The fixed cost of a file: the check of every marked line whether it
// changed (a stat for the first lines, then the watch) and the line's
// passage through an index that finds nothing.
void BM_MarkedDaysEmptyFile(benchmark::State& state) { run_days(state, "$\n"); }
void BM_MarkedDaysUserFile(benchmark::State& state) { run_days(state, user_file()); }
void BM_MarkedDaysUnindexedFile(benchmark::State& state) { run_days(state, unindexed_file()); }

// The built-in layout: about eight lines a day, each of them marked.
void BM_BuiltInLayoutWithoutFile(benchmark::State& state) { run_days(state, "", "db-wgjifm"); }
void BM_BuiltInLayoutUserFile(benchmark::State& state) { run_days(state, user_file(), "db-wgjifm"); }

// The day-number line of each day, marked, without a file and with the
// old holidays example.
void BM_DayNumberLineWithoutFile(benchmark::State& state) { run_days(state, "", "d"); }
void BM_DayNumberLineOldHolidays(benchmark::State& state) {
  run_days(state, bench_file("holidays/holidays.txt"), "d");
}

BENCHMARK(BM_MarkedDaysWithoutFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayNumberLineWithoutFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayNumberLineOldHolidays)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkedDaysEmptyFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkedDaysUserFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkedDaysUnindexedFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuiltInLayoutWithoutFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuiltInLayoutUserFile)->Unit(benchmark::kMillisecond);

}  // namespace
