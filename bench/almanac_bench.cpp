// Cost of the almanac columns S (solar terms, seasonal days), Y (national
// holidays) and C (the 暦注) beside the Gregorian column: the same 100,000 days
// through the program's own day loop, and the once-a-year records alone.
// Standard output goes to /dev/null.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include <fcntl.h>

#include "calendar/almanac.h"
#include "calendar/sky_table.h"
#include "driver/driver.h"
#include "output/output.h"
#include "platform/platform.h"
#include "platform/platform_test.h"

namespace {

const bool quiet = bench::quiet_output();

// 100,000 days from 2000-01-01 with one layout; the figure is per day.
void run_days(benchmark::State& state, const char* layout) {
  char words[][16] = {"zarnlt", "2000", "1", "1", "*(100000)", ""};
  snprintf(words[5], sizeof words[5], "%s", layout);
  for (auto _ : state) {
    char* argv[] = {words[0], words[1], words[2], words[3], words[4], words[5], nullptr};
    run_program(6, argv);
  }
  out_flush();
  state.SetItemsProcessed(state.iterations() * 100000);
}

void BM_DaysGregorian(benchmark::State& state) { run_days(state, "/g"); }
BENCHMARK(BM_DaysGregorian)->Unit(benchmark::kMillisecond);

void BM_DaysSolarTerms(benchmark::State& state) { run_days(state, "/S"); }
BENCHMARK(BM_DaysSolarTerms)->Unit(benchmark::kMillisecond);

void BM_DaysHolidays(benchmark::State& state) { run_days(state, "/Y"); }
BENCHMARK(BM_DaysHolidays)->Unit(benchmark::kMillisecond);

void BM_DaysRekichu(benchmark::State& state) { run_days(state, "/gC"); }
BENCHMARK(BM_DaysRekichu)->Unit(benchmark::kMillisecond);

void BM_DaysCompactAll(benchmark::State& state) { run_days(state, "/(gSY)"); }
BENCHMARK(BM_DaysCompactAll)->Unit(benchmark::kMillisecond);

// One year's record from nothing, and following the year before.
void BM_AlmanacYearAlone(benchmark::State& state) {
  int32_t year = 1900;
  SunYear sun;
  for (auto _ : state) {
    sun_year(year, sun);
    benchmark::DoNotOptimize(sun);
    year = year == 2100 ? 1900 : year + 1;
  }
}
BENCHMARK(BM_AlmanacYearAlone)->Unit(benchmark::kMicrosecond);

void BM_AlmanacYearFollowing(benchmark::State& state) {
  int32_t year = 1900;
  SunYear before, sun;
  sun_year(year - 1, before);
  for (auto _ : state) {
    sun_year(year, sun, &before);
    before = sun;
    benchmark::DoNotOptimize(sun);
    if (++year > 2100) {
      year = 1900;
      sun_year(year - 1, before);
    }
  }
}
BENCHMARK(BM_AlmanacYearFollowing)->Unit(benchmark::kMicrosecond);

// The same record read from the table of the sky.
void BM_AlmanacYearTabulated(benchmark::State& state) {
  int32_t year = 1900;
  SunYear sun;
  for (auto _ : state) {
    sky_sun_year(year, sun, nullptr);
    benchmark::DoNotOptimize(sun);
    year = year == 2100 ? 1900 : year + 1;
  }
}
BENCHMARK(BM_AlmanacYearTabulated)->Unit(benchmark::kMicrosecond);

void BM_HolidayYear(benchmark::State& state) {
  DayNumber day = gregorian_day(1950, 1, 1);
  HolidayYear year;
  for (auto _ : state) {
    benchmark::DoNotOptimize(holiday_year_for(day, year));
    day += 366;
    if (day > gregorian_day(2100, 1, 1)) day = gregorian_day(1950, 1, 1);
  }
}
BENCHMARK(BM_HolidayYear)->Unit(benchmark::kMicrosecond);

}  // namespace
