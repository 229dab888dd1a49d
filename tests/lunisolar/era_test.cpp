// The era lists: the data file against the built lists, the entry texts,
// naming a day in each list (the index checked against the scan of the list) and
// the era lookup.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lunisolar/lunisolar.h"
#include "lunisolar_fixture.h"
#include "settings/solar_views.h"

namespace lunisolar_test {
namespace {

// Checks the built era lists, then era naming in both directions. The rows of the data file are
// walked in step with era_tables, and the small date helpers make both the inputs and the expected
// answers of later tests. From day to name, a day is first converted to a LunisolarDate and that
// date is named, so every naming depends on the conversion succeeding. From name to day, the
// lookup runs on captured output, or in a child process where it ends the program. A negative
// month is a leap month in all of these dates.
struct EraFileRow {
  int list;
  int32_t year;
  int16_t month, day;
  int n_bit, era_bit, emperor_bit;
  int first;
  std::string name;  // UTF-8
};

// A missing file gives no rows, and a row that does not parse ends the reading, so the rows after
// it are lost too. With fewer than 288 rows BuiltFromTheDataFileInOrder fails at its ASSERT_LT.
std::vector<EraFileRow> read_era_file() {
  std::ifstream in(std::string(ZARNLT_DATA_DIR) + "/era-entries.tsv");
  std::vector<EraFileRow> rows;
  std::string line;
  std::getline(in, line);  // heading
  while (std::getline(in, line)) {
    std::istringstream f(line);
    EraFileRow r{};
    // Read only to step over its column; the position of an entry comes from the order of the
    // rows.
    int index;
    f >> r.list >> index >> r.year >> r.month >> r.day >> r.n_bit >> r.era_bit >> r.emperor_bit >> r.first >> r.name;
    if (!f) break;
    rows.push_back(r);
  }
  return rows;
}

DayNumber gregorian(int32_t y, int16_t m, int16_t d) { return solar_to_day(calendar_at(kCalG), y, m, d, 1, kNoHour); }
DayNumber julian(int32_t y, int16_t m, int16_t d) { return solar_to_day(calendar_at(kCalJ), y, m, d, 1, kNoHour); }
// The sign of m is split off here: -4 becomes the leap flag and month 4, because lunisolar_to_day
// takes the two apart.
DayNumber lunisolar(int32_t y, int16_t m, int16_t d) {
  return lunisolar_to_day(y, "", y, m < 0, static_cast<int16_t>(std::abs(m)), d);
}

TEST(EraLists, BuiltFromTheDataFileInOrder) {
  const std::vector<EraFileRow> rows = read_era_file();
  // Together 288 rows. The row counter r is not reset between lists, so the file must hold all of
  // list 1, then all of list 2, and so on.
  const int expected_counts[kEraListCount] = {246, 13, 26, 3};
  size_t r = 0;
  for (int l = 0; l < kEraListCount; ++l) {
    const EraTableDescriptor& t = era_tables[l];
    SCOPED_TRACE(l + 1);
    EXPECT_EQ(t.count, expected_counts[l]);
    EXPECT_EQ(t.first_year, 593);
    EXPECT_EQ(t.end_year, 1873);
    EXPECT_EQ(t.year_table, lunisolar_table);
    EXPECT_STREQ(t.entries[t.count].name, "");
    for (int k = 0; k < t.count; ++k, ++r) {
      // Has to stop the test, since the next line would read past the end of rows.
      ASSERT_LT(r, rows.size());
      const EraFileRow& f = rows[r];
      const EraEntry& e = t.entries[k];
      SCOPED_TRACE(f.name);
      EXPECT_EQ(f.list, l + 1);
      EXPECT_EQ(e.year(), f.year);
      EXPECT_EQ(e.month(), f.month);
      EXPECT_EQ(e.day(), f.day);
      EXPECT_EQ(e.n_bit(), f.n_bit == 1);
      EXPECT_EQ(e.era_bit(), f.era_bit == 1);
      EXPECT_EQ(e.emperor_bit(), f.emperor_bit == 1);
      EXPECT_EQ(e.first_field(), f.first);
      EXPECT_EQ(u8(e.name), f.name);
      if (k > 0) {
        const EraEntry& p = t.entries[k - 1];
        // Not later, rather than earlier: two neighbouring entries may share a date.
        EXPECT_LE(compare_lunisolar_dates(p.year(), p.month(), p.day(), e.year(), e.month(), e.day()), 0);
      }
    }
  }
  // Catches rows left over in the file after the last list is used up.
  EXPECT_EQ(r, rows.size());
}

TEST(EraLists, TellingEntries) {
  // The field first is the number the era's year has when the entry begins. 昭和 entered in 1986 has
  // 61, as 1926 is its year 1.
  struct Row {
    int list;
    int32_t year;
    int16_t month, day;
    int bits;  // bit 0 N, bit 1 era, bit 2 emperor
    int first;
    const char* name;
  };
  const Row rows[] = {
      {1, 593, 1, 1, 7, 1, "日本暦日.@,推古_"}, {1, 645, 6, 19, 7, 1, "大化,孝徳_"},
      {1, 650, 2, 15, 3, 1, "白雉"},           {1, 758, 8, 1, 4, 2, "天平宝字,淳仁_"},
      {1, 923, -4, 11, 3, 1, "延長"},          {1, 1183, 8, 20, 0, 2, "平氏方.寿永"},
      {1, 1184, 4, 16, 7, 1, "源氏方.元暦,後鳥羽_"}, {1, 1185, 3, 25, 0, 2, "日本暦日.元暦"},
      {1, 1331, 8, 9, 0, 1, "無年号"},         {1, 1336, 2, 29, 0, 1, "無年号,_"},
      {1, 1392, -10, 6, 0, 3, "明徳,後小松_"}, {1, 1412, 8, 29, 0, 19, "応永,称光_"},
      {1, 1868, 9, 8, 7, 1, "明治,明治_"},     {1, 1912, 7, 30, 6, 1, "大正,大正_"},
      {1, 1926, 12, 25, 6, 1, "昭和,昭和_"},   {1, 1986, 1, 1, 0, 61, "昭和"},
      {1, 1989, 1, 8, 6, 1, "平成,_"},         {1, 2019, 5, 1, 6, 1, "令和,_"},
      {1, 4000, 1, 1, 0, 1, "無年号"},         {2, 1331, 8, 9, 3, 1, "大覚寺統.元弘,後醍醐_"},
      {2, 1351, 11, 8, 0, 6, "日本暦日.正平"}, {2, 1352, 8, 17, 0, 7, "南朝.正平"},
      {2, 1372, 4, 0, 3, 1, "文中"},           {2, 1392, -10, 6, 0, 1, "無年号"},
      {3, 1331, 8, 9, 0, 3, "持明院統.元徳,_"}, {3, 1336, 2, 29, 0, 3, "北朝.建武,_"},
      {3, 1392, -10, 6, 0, 1, "無年号"},       {4, 1181, 7, 14, 0, 5, "源氏方.治承,高倉_"},
      {4, 1184, 4, 16, 0, 3, "平氏方.寿永,安徳_"}, {4, 1185, 3, 25, 0, 2, "滅亡"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const EraTableDescriptor& t = era_tables[row.list - 1];
    const std::string name = sj(row.name);
    const EraEntry* found = nullptr;
    for (int k = 0; k < t.count && found == nullptr; ++k) {
      const EraEntry& e = t.entries[k];
      // The name alone does not settle it: the main list has 無年号 in 1331 and again in 4000. The
      // day stays out of the match so that a wrong one is reported as a wrong day, not as a
      // missing entry.
      if (name == e.name && e.year() == row.year && e.month() == row.month) found = &e;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->day(), row.day);
    // The shifts bind tighter than the |, so 白雉, with N and era set but no emperor, gives 1 + 2 =
    // 3.
    EXPECT_EQ(found->n_bit() | found->era_bit() << 1 | found->emperor_bit() << 2, row.bits);
    EXPECT_EQ(era_first_number(*found), row.first);
  }
  // 令和 comes just before the closing 無年号 of the main list.
  const EraTableDescriptor& main_list = era_tables[0];
  EXPECT_EQ(u8(main_list.entries[main_list.count - 2].name), "令和,_");
  EXPECT_EQ(u8(main_list.entries[main_list.count - 1].name), "無年号");
}

TEST(EraLists, EntryTextsCarryGroupAndEmperor) {
  // Carries the group and the emperor from one entry to the next, so the entries must be passed in
  // list order. 白雉 names neither and takes 日本暦日 and 孝徳 from the entries before it.
  EraScanState state{};
  char text[kEraText];
  const EraEntry* list = era_tables[0].entries;
  build_era_text(list[0].name, state, text, sizeof text);
  EXPECT_EQ(u8(text), "^日本暦日.(推古),推古_");
  for (int k = 1; k <= 3; ++k) build_era_text(list[k].name, state, text, sizeof text);
  EXPECT_EQ(u8(text), "^日本暦日.大化,孝徳_");
  build_era_text(list[4].name, state, text, sizeof text);
  EXPECT_EQ(u8(text), "^日本暦日.白雉,孝徳_");
  // A text that does not fit is cut, never overrun.
  char small[8];
  // The mark takes one byte and each of the three characters two in Shift-JIS: 7 bytes, and the
  // terminator fills the eighth.
  build_era_text(list[4].name, state, small, sizeof small);
  EXPECT_EQ(u8(small), "^日本暦");
  // The year sits above the low three bits of the first word. With 63 in the top six bits of the
  // second word, the number expected is the entry's own year, 1868, not 63.
  EraEntry one_f{static_cast<uint16_t>(1868 << 3), static_cast<uint16_t>(63 << 10 | 1 << 5 | 1), "x"};
  EXPECT_EQ(era_first_number(one_f), 1868);
}

class EraNaming : public LunisolarFixture {
 protected:
  using Naming = bool (*)(int list, bool n_mode, const LunisolarDate& date, EraName& out);
  // The name of a day in one list, or "-" when the list names none.
  std::string name_of(int list, bool n_mode, DayNumber day, Naming naming = era_name_for_day) {
    LunisolarDate date{};
    // The main list serves for the conversion whichever list is asked for the name; the first test
    // checks that all the lists share one year table.
    if (!day_to_lunisolar(day, era_tables[0], date)) return "not converted";
    EraName name{};
    if (!naming(list, n_mode, date, name)) return "-";
    return u8(name.text) + " " + std::to_string(name.era_year) + " " + std::to_string(date.month) + " " +
           std::to_string(date.mday);
  }
};

TEST_F(EraNaming, EdgeCases) {
  // The list is counted from 0 here but from 1 in the traces. n_mode gives a new era its whole
  // first year: 3/1 of 645 is 皇極 4 without it and =大化 1 with it, while from 6/19, the day of the
  // change, both modes agree.
  struct Case {
    DayNumber day;
    int list;
    bool n_mode;
    const char* expected;
  };
  const Case cases[] = {
      {1937689, 0, false, "日本暦日.(推古),推古_ 1 1 1"},
      {1937688, 0, false, "not converted"},
      {gregorian(1989, 1, 8), 0, false, "日本暦日.平成,_ 1 1 8"},
      {gregorian(1989, 1, 7), 0, false, "日本暦日.昭和,昭和_ 64 1 7"},
      {gregorian(2019, 4, 30), 0, false, "日本暦日.平成,_ 31 4 30"},
      {gregorian(2019, 5, 1), 0, false, "日本暦日.令和,_ 1 5 1"},
      {gregorian(2026, 12, 20), 0, true, "日本暦日.令和,_ 8 12 20"},
      {gregorian(3999, 12, 31), 0, false, "日本暦日.令和,_ 1981 12 31"},
      {gregorian(4000, 1, 1), 0, false, "-"},
      {1956736, 0, false, "日本暦日.(皇極),皇極_ 4 3 1"},
      {1956736, 0, true, "日本暦日.=大化,孝徳_ 1 3 1"},
      {1956842, 0, false, "日本暦日.大化,孝徳_ 1 6 19"},
      {1956842, 0, true, "日本暦日.大化,孝徳_ 1 6 19"},
      {julian(1340, 6, 1), 0, false, "-"},
      {julian(1340, 6, 1), 1, false, "南朝.興国,後村上_ 1 5 6"},
      {julian(1340, 6, 1), 2, false, "北朝.暦応,光明_ 3 5 6"},
      {julian(1340, 6, 1), 3, false, "-"},
      {lunisolar(1185, 3, 24), 3, false, "平氏方.寿永,安徳_ 4 3 24"},
      {lunisolar(1185, 3, 25), 3, false, "-"},
      {lunisolar(1185, 3, 25), 0, false, "日本暦日.元暦,後鳥羽_ 2 3 25"},
      {lunisolar(923, -4, 11), 0, false, "日本暦日.延長,醍醐_ 1 -4 11"},
      {lunisolar(923, -4, 10), 0, false, "日本暦日.延喜,醍醐_ 23 -4 10"},
      {lunisolar(923, 4, 29), 0, true, "日本暦日.=延長,醍醐_ 1 4 29"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.day) + " list " + std::to_string(c.list + 1) + (c.n_mode ? " N" : " W"));
    EXPECT_EQ(name_of(c.list, c.n_mode, c.day), c.expected);
    EXPECT_EQ(name_of(c.list, c.n_mode, c.day, era_name_by_scan), c.expected) << "by scan";
  }
}

// The search over the index gives what the scan from the first entry gives,
// on the days around every start of every list (both columns) and on a
// spread of days from 593 to beyond the last entry.
TEST_F(EraNaming, SameAsTheWalkOfTheList) {
  std::vector<DayNumber> days;
  for (int l = 0; l < kEraListCount; ++l) {
    for (int k = 0; k < era_tables[l].count; ++k) {
      const EraEntry& e = era_tables[l].entries[k];
      DayNumber starts[2];
      if (e.year() < 1873) {
        // Day 0 marks an entry known only to the month, such as 文中 in 1372; its first day stands
        // in.
        starts[0] = lunisolar(e.year(), e.month(), e.day() == 0 ? 1 : e.day());
        // The start in the N column is a new year's day, and a first field of 0 moves it to the
        // following year.
        starts[1] = lunisolar(e.first_field() == 0 ? e.year() + 1 : e.year(), 1, 1);
      } else {
        starts[0] = gregorian(e.year(), e.month(), e.day());
        starts[1] = gregorian(e.year(), 1, 1);
      }
      for (DayNumber s : starts) {
        // Two days on either side catch a boundary that is off by one in either direction. Days
        // pushed twice do no harm.
        for (DayNumber d = s - 2; d <= s + 2; ++d) days.push_back(d);
      }
    }
  }
  // Runs past the closing entry of the year 4000, adding some 23,000 days to those around the
  // starts.
  for (DayNumber d = 1937689; d < gregorian(4002, 1, 1); d += 53) days.push_back(d);
  stderr_text();
  int compared = 0;
  for (DayNumber day : days) {
    LunisolarDate date{};
    if (!day_to_lunisolar(day, era_tables[0], date)) continue;
    for (int l = 0; l < kEraListCount; ++l) {
      for (bool n_mode : {false, true}) {
        EraName scanned{};
        const bool expected = era_name_by_scan(l, n_mode, date, scanned);
        const std::string walked = expected ? scanned.text : "";
        const int32_t walked_year = expected ? scanned.era_year : 0;
        EraName name{};
        const bool found = era_name_for_day(l, n_mode, date, name);
        ASSERT_EQ(found, expected) << day << " list " << l + 1 << " " << n_mode;
        if (!found) continue;
        // Since walked is a std::string, this compares the characters and not two addresses.
        ASSERT_EQ(name.text, walked) << day << " list " << l + 1 << " " << n_mode;
        ASSERT_EQ(name.era_year, walked_year) << day << " list " << l + 1 << " " << n_mode;
        ASSERT_EQ(name.full_year, date.year);
        ASSERT_EQ(scanned.full_year, date.year);
        ++compared;
      }
    }
  }
  // Guards against a pass in which nearly every day was skipped or unnamed.
  EXPECT_GT(compared, 40000);
}

// The stretches the era columns step through without converting: each
// day's answer of lunisolar_days_after and era_name_days_after is checked
// against the full conversion and naming of the following days. Every day
// from 593 to 2100 with the column unshifted, and shifted by misoka over
// the table's middle and its end, where the Gregorian dates take over.
TEST_F(EraNaming, StretchesOfDaysAgreeWithTheFullNaming) {
  // The days run from from up to, but not including, to.
  struct Run {
    int32_t misoka;
    DayNumber from, to;
  };
  const Run runs[] = {
      {0, gregorian(593, 1, 1), gregorian(2101, 1, 1)},
      {1, gregorian(1330, 1, 1), gregorian(1400, 1, 1)},
      {-2, gregorian(1330, 1, 1), gregorian(1400, 1, 1)},
      {3, gregorian(1860, 1, 1), gregorian(1880, 1, 1)},
      {-3, gregorian(1860, 1, 1), gregorian(1880, 1, 1)},
  };
  // Four lists in two modes make 8 slots: slot 5 is list index 2 in N mode.
  constexpr int kNamings = 2 * kEraListCount;
  struct Named {
    bool found;
    EraName name;
    int32_t left;  // the days after that era_name_days_after promises
  };
  for (const Run& r : runs) {
    SCOPED_TRACE("misoka " + std::to_string(r.misoka));
    settings.misoka = r.misoka;
    bool have = false;  // the day before converted
    LunisolarDate before{};
    int32_t left = 0;
    Named named[kNamings]{};
    int64_t stepped = 0, named_on = 0;
    for (DayNumber day = r.from; day < r.to; ++day) {
      LunisolarDate date{};
      if (!day_to_lunisolar(day, era_tables[0], date)) {
        // Undated days may only open a run. In the first one these are the 39 days from 1 January
        // 593 to the first new year on 9 February.
        ASSERT_FALSE(have) << day;  // the days without a date lie before the table
        continue;
      }
      const int32_t n = lunisolar_days_after(day, era_tables[0], date);
      ASSERT_GE(n, 0) << day;
      const bool next_of_month = have && date.year == before.year && date.month == before.month &&
                                 date.mday == before.mday + 1;
      if (have) {
        // Promised days follow the month; the day after the last one leaves it.
        ASSERT_EQ(next_of_month, left > 0) << day;
        // The promise counts down to nothing: unshifted, the first day of a 29-day month promises
        // 28 and the last day 0.
        if (left > 0) {
          ASSERT_EQ(n, left - 1) << day;
        }
      }
      stepped += n > 0;
      for (int i = 0; i < kNamings; ++i) {
        const int list = i / 2;
        const bool n_mode = i % 2 != 0;
        Named now{};
        now.found = era_name_for_day(list, n_mode, date, now.name);
        now.left = era_name_days_after(list, n_mode, date, n);
        ASSERT_GE(now.left, 0) << day;
        // A name's promise never outlasts the month, and an era change cuts it shorter: on 1
        // January 1989 the unshifted main list without N mode can promise at most 6 days, as 平成
        // starts on the 8th.
        ASSERT_LE(now.left, n) << day;
        const Named& was = named[i];
        // Once a promise has run out nothing is compared, so a name may well stay the same after
        // its promise ends.
        if (have && left > 0 && was.left > 0) {
          ASSERT_EQ(now.found, was.found) << day << " list " << list + 1 << " " << n_mode;
          if (now.found) {
            ASSERT_STREQ(now.name.text, was.name.text) << day << " list " << list + 1 << " " << n_mode;
            ASSERT_EQ(now.name.era_year, was.name.era_year) << day;
            ASSERT_EQ(now.name.full_year, was.name.full_year) << day;
          }
          // Stepping one day into a promised stretch must leave exactly one day less, or a caller
          // that skips ahead would stop on the wrong day.
          ASSERT_EQ(now.left, was.left - 1) << day << " list " << list + 1 << " " << n_mode;
          ++named_on;
        }
        named[i] = now;
      }
      have = true;
      before = date;
      left = n;
    }
    // Most days lie inside a stretch.
    EXPECT_GT(stepped * 10, int64_t{r.to - r.from} * 8);
    EXPECT_GT(named_on, 0);
  }
  EXPECT_EQ(stderr_text(), "");
}

class EraLookup : public LunisolarFixture {
 protected:
  // With kPlusInf as the year no year is given, and the answer is the start of the era. The string
  // is a local copy because era_date takes a writable buffer.
  DayNumber lookup(const char* name, int32_t year = kPlusInf, int16_t month = 1, int16_t day = 1) {
    std::string text = sj(name);
    return era_date(text.data(), year, month, day);
  }
  // Packs a cycle year as 13 * stem + branch above 0x80000000, giving a negative value. Stem 10
  // and branch 12 mean not given, hence the factor 13: 乙丑 is 14 and 子 alone is 130.
  static int32_t sexagenary(int stem, int branch) {
    return static_cast<int32_t>(0x80000000u + static_cast<uint32_t>(13 * stem + branch));
  }
};

TEST_F(EraLookup, EraDates) {
  struct Case {
    const char* name;
    int32_t year;
    int16_t month, day;
    DayNumber expected;
    const char* messages;
  };
  // Each + moves on to a later entry that matches: 天平 is 729, ++ reaches 749 and +3 reaches 757.
  // 滅亡 gives 3/24, the day before its entry. A date the calendar lacks is corrected with a
  // message, so day 31 of a 29-day month becomes the 29th.
  const Case cases[] = {
      {"平成", kPlusInf, 1, 1, 2447535, ""},
      {"", kPlusInf, 1, 1, 1937689, ""},  // the empty pattern: the start of the first entry
      {"平成", 2, 1, 1, gregorian(1990, 1, 1), ""},
      {"令和", kPlusInf, 1, 1, gregorian(2019, 5, 1), ""},
      {"令和", 8, 12, 20, gregorian(2026, 12, 20), ""},
      {"明治", kPlusInf, 1, 1, gregorian(1868, 10, 23), ""},
      {"明治", 6, 1, 1, gregorian(1873, 1, 1), ""},  // Gregorian from 明治 6 on
      {"寛永", sexagenary(0, 0), 1, 1, lunisolar(1624, 1, 1), ""},
      {"寛永", sexagenary(10, 0), 1, 1, lunisolar(1624, 1, 1), ""},   // 子 alone
      {"寛永", sexagenary(1, 1), 1, 1, lunisolar(1625, 1, 1), ""},    // 乙丑
      {"寛永", sexagenary(10, 12), 1, 1, lunisolar(1624, 1, 1), ""},  // neither: the first year
      {"応永", 20, 1, 1, lunisolar(1413, 1, 1), ""},
      {"応永+", 20, 1, 1, lunisolar(1413, 1, 1), ""},
      {"応永+", kPlusInf, 1, 1, lunisolar(1412, 8, 29), ""},  // the second entry, of the new emperor
      {"天平", kPlusInf, 1, 1, lunisolar(729, 8, 5), ""},
      {".天平,", kPlusInf, 1, 1, lunisolar(729, 8, 5), ""},
      {"天平++", kPlusInf, 1, 1, lunisolar(749, 7, 2), ""},
      {"天平+3", kPlusInf, 1, 1, lunisolar(757, 8, 18), ""},
      {"延長", kPlusInf, 1, 1, lunisolar(923, -4, 11), ""},
      {"延長", 1, -4, 11, lunisolar(923, -4, 11), ""},
      {"文中", kPlusInf, 1, 1, lunisolar(1372, 4, 1), "改元日付の分解能は「月」です\n朔の日付を求めます\n"},
      {"滅亡", kPlusInf, 1, 1, lunisolar(1185, 3, 24), ""},
      {"平成", 2, 0, 5, gregorian(1990, 1, 1), "元日の日付を求めます\n"},
      {"明治", 1, 9, 31, lunisolar(1868, 9, 29), "晦の日付を求めます\n"},
      {"明治", 1, -9, 1, lunisolar(1868, 9, 1), "明治 1年閏 9月はありません\n"},
      {"明治", 1, -4, 1, lunisolar(1868, -4, 1), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.year) + " " + std::to_string(c.month));
    EXPECT_EQ(lookup(c.name, c.year, c.month, c.day), c.expected);
    EXPECT_EQ(stderr_text(), c.messages);
  }
  EXPECT_EQ(stdout_text(), "");
}

TEST_F(EraLookup, PlainYearsWithTheVariableV) {
  // With this value the years are plain western ones but the dates still lunisolar before 1873:
  // 9/8 of 1868 is 23 October, while 1990 reads as Gregorian.
  settings.vv = 593;
  char none[1] = {'\0'};
  EXPECT_EQ(era_lookup(none, 1990, 1, 1).day, gregorian(1990, 1, 1));
  EXPECT_EQ(era_lookup(none, 1868, 9, 8).day, gregorian(1868, 10, 23));
  time_of_day.hour = kNoHour;
  EXPECT_EQ(western_date(1868, 9, 8), gregorian(1868, 10, 23));
  EXPECT_EQ(current_calendar, 'W');
  EXPECT_EQ(stderr_text(), "");
}

TEST_F(EraLookup, RecordOfTheYearLooked) {
  lookup("明治");
  // 1868 is entry 1275 of the table, counted from 593.
  EXPECT_EQ(current_year_record.value(), lunisolar_table[1868 - 593].value());
  lookup("平成");
  // Past the table a year has no entry, and the record after the lookup equals the marker
  // solar_year_record leaves for 1989.
  solar_year_record(1989);
  const uint32_t marker = current_year_record.value();
  lookup("平成");
  EXPECT_EQ(current_year_record.value(), marker);
}

using EraLookupDeathTest = EraLookup;

TEST_F(EraLookupDeathTest, EndsTheProgramWhenNothingIsFound) {
  // The child starts the test program afresh and runs this body up to its own EXPECT_EXIT, so
  // settings made before that statement hold in the child too.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(lookup("存在しない"), ::testing::ExitedWithCode(1), "");
  // Stem and branch advance together, so an even stem never meets an odd branch and no year of any
  // era can match.
  EXPECT_EXIT(lookup("寛永", sexagenary(0, 1)), ::testing::ExitedWithCode(1), "");  // 甲丑
  EXPECT_EXIT(lookup("平成", 2, 13), ::testing::ExitedWithCode(1), "");
  settings.vv = 386;  // no list of that system
  EXPECT_EXIT(lookup("平成"), ::testing::ExitedWithCode(1), "");
}

TEST_F(EraLookupDeathTest, CoProgramRunsTheLookupItCannotAnswer) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child of the death test runs this body again, so the path is fixed.
  const std::string path = ::testing::TempDir() + "zarnlt-copro-line";
  // A file left by an earlier run must not pass for this one's answer.
  unlink(path.c_str());
  // The words of the request are added after the redirection, which a shell accepts anywhere in
  // the command, so echo writes them to the file.
  const std::string command = "echo >" + path;
  store_slot(settings.copro, kTextSlot, command.c_str());
  EXPECT_EXIT(lookup("存在しない", 3, 4, 5), ::testing::ExitedWithCode(1), "");
  // The file outlives the child, which lets the parent see what the command was given.
  std::ifstream in(path);
  ASSERT_TRUE(in.good());
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(u8(line), "存在しない 3 4 5");
  unlink(path.c_str());
}

}  // namespace
}  // namespace lunisolar_test
