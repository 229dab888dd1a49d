// Cost of the work done for every day and every line: calendar conversion,
// the date line with its annotations, and the output pipeline. Standard
// output is sent to /dev/null so that only the program's own work counts.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include <fcntl.h>

#include "calendar/calendar.h"
#include "driver/driver.h"
#include "output/output.h"
#include "platform/platform.h"
#include "platform/platform_test.h"
#include "text/sjis.h"

namespace {

const bool quiet = bench::quiet_output();

void BM_DayToSolar(benchmark::State& state) {
  DayNumber day = 2451545;
  for (auto _ : state) {
    const SolarDate date = day_to_solar(day++, settings.calendars[kCalG], kNoHour);
    benchmark::DoNotOptimize(date);
  }
}
BENCHMARK(BM_DayToSolar);

// The same run of days through a memo, as the solar columns convert them:
// the next day of a month follows without the full conversion.
void BM_DayToSolarMemo(benchmark::State& state) {
  DayNumber day = 2451545;
  SolarMemo memo;
  for (auto _ : state) {
    const SolarDate date = day_to_solar(day++, settings.calendars[kCalG], kNoHour, memo);
    benchmark::DoNotOptimize(date);
  }
}
BENCHMARK(BM_DayToSolarMemo);

void BM_SolarToDay(benchmark::State& state) {
  int16_t mday = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(solar_to_day(settings.calendars[kCalG], 2000, 3, mday, 1, kNoHour));
    mday = static_cast<int16_t>(mday % 28 + 1);
  }
}
BENCHMARK(BM_SolarToDay);

void BM_PipelineLine(benchmark::State& state) {
  for (auto _ : state) outf("%s%6ld %3.3s%3d\n", "line", 2000L, "  1", 1);
  out_flush();
}
BENCHMARK(BM_PipelineLine);

// Every column of the built-in layout for one day.
void BM_RenderDay(benchmark::State& state) {
  DayNumber day = 2451545;
  const char* layout = settings.layout;
  for (auto _ : state) {
    for (const char* p = layout; *p; ++p) {
      if (!render_letter(p, day, {'D', 0})) outc('\n');
    }
    ++day;
  }
  out_flush();
}
BENCHMARK(BM_RenderDay);

// The built-in block for one day, as the day loop prints it: the header
// line, every column of the built-in layout with its '-' line, and the
// footer line; literal characters go out one by one, as the walk sends them.
void BM_DefaultBlock(benchmark::State& state) {
  DayNumber day = 2451545;
  char block[kTextSlot + 2 * kNameSlot];
  block[0] = '\0';
  append_text(block, sizeof block, settings.header);
  append_text(block, sizeof block, settings.layout);
  append_text(block, sizeof block, settings.footer);
  const int repeat = static_cast<int>(settings.rv);
  for (auto _ : state) {
    for (const char* p = block; *p; ++p) {
      if (render_letter(p, day, {'D', 0})) continue;
      for (int k = 0; k < repeat; ++k) outc(static_cast<unsigned char>(*p));
      outc('\n');
    }
    ++day;
  }
  out_flush();
}
BENCHMARK(BM_DefaultBlock);

// The program's own day loop over 10,000 days of the built-in block; the
// figure is per day (start-up included, spread over the days).
void BM_DayLoop(benchmark::State& state) {
  char words[][16] = {"zarnlt", "2000", "1", "1", "*(10000)"};
  for (auto _ : state) {
    char* argv[] = {words[0], words[1], words[2], words[3], words[4], nullptr};
    run_program(5, argv);
  }
  out_flush();
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_DayLoop)->Unit(benchmark::kMicrosecond);

// The bulk Gregorian run of the side-by-side comparison (bench/peers.sh),
// 100,000 lines of the G column; the figure is per line.
void BM_GregorianLines(benchmark::State& state) {
  char words[][16] = {"zarnlt", "1900", "1", "1", "*(100000)", "/g"};
  for (auto _ : state) {
    char* argv[] = {words[0], words[1], words[2], words[3], words[4], words[5], nullptr};
    run_program(6, argv);
  }
  out_flush();
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_GregorianLines)->Unit(benchmark::kMillisecond);

}  // namespace
