// The 旧暦 column (K) against the Gregorian column (g), day after day as a
// bulk run prints them: the computed calendar works out a year's months
// once and then steps by days, so K should cost about as much as g per day
// (at most twice). Standard output goes to /dev/null.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include <fcntl.h>

#include "driver/driver.h"
#include "lunisolar/computed.h"
#include "output/output.h"
#include "platform/platform.h"
#include "platform/platform_test.h"

namespace {

const bool quiet = bench::quiet_output();

// Successive days from 2000-01-01, through the layout letter as the day
// loop calls it; after 100,000 days the run starts again from 2000.
void column_days(benchmark::State& state, const char* letter) {
  DayNumber day = 2451545;
  for (auto _ : state) {
    render_letter(letter, day, {'D', 0});
    if (++day == 2451545 + 100000) day = 2451545;
  }
  out_flush();
}

void BM_GregorianColumnDays(benchmark::State& state) { column_days(state, "g"); }
BENCHMARK(BM_GregorianColumnDays);

void BM_KyurekiColumnDays(benchmark::State& state) { column_days(state, "K"); }
BENCHMARK(BM_KyurekiColumnDays);

// The conversion alone, and the months of a new year worked out: what the
// first day of each year costs on top.
void BM_ComputedDateDays(benchmark::State& state) {
  DayNumber day = 2451545;
  for (auto _ : state) {
    LunisolarDate date;
    int16_t length;
    benchmark::DoNotOptimize(computed_lunisolar_date(day, date, length));
    if (++day == 2451545 + 100000) day = 2451545;
  }
}
BENCHMARK(BM_ComputedDateDays);

void BM_ComputedYear(benchmark::State& state) {
  int32_t year = 1900;
  for (auto _ : state) {
    DayNumber new_year;
    int leap;
    // Years far apart, so that every call works out two spans anew.
    benchmark::DoNotOptimize(computed_lunisolar_year(year, new_year, leap));
    year = year == 2100 ? 1900 : year + 10;
  }
}
BENCHMARK(BM_ComputedYear);

}  // namespace
