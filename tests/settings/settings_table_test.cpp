// The settings table: row order, shared storage and both lookups.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "settings/settings_table.h"
#include "../support/run_state_guard.h"

namespace {

TEST(SettingsTable, RowsEndWithTheEmptyName) {
  EXPECT_STREQ(setting_table[0].name, "command");
  EXPECT_STREQ(setting_table[kSettingRows - 1].name, "htoday");
  // The table has one row past kSettingRows, and its empty name marks the end. An empty name any
  // earlier would cut short a walk that stops there.
  EXPECT_STREQ(setting_table[kSettingRows].name, "");
  for (int i = 0; i < kSettingRows; ++i) EXPECT_NE(setting_table[i].name[0], '\0') << i;
}

// Case matters in a key: ug and uG reach different rows. A longer key is not taken for its first
// letter, so dd=3 gives ddv and not dv, and u1=1 still gives uv.
TEST(SettingsTable, CommandLineKeysReachTheFirstMatchingVariable) {
  struct Case {
    const char* word;
    const char* row;
  } cases[] = {
      {"y=1", "yv"},   {"year=1", "yv"}, {"dy=1", "dyv"}, {"m=1", "mv"},  {"d=1", "dv"},
      {"ug=1", "ugv"}, {"uG=1", "uGv"},  {"b=1", "bv"},   {"D=1", "Dv"},  {"dd=3", "ddv"},
      {"w=1", "wv"},   {"R=1", "Rv"},    {"U=1", "Uv"},   {"u1=1", "uv"},  {"c=5", "cv"},
  };
  for (const Case& c : cases) {
    const SettingEntry* row = find_variable(c.word);
    // Stops the test on a null row, which the next line would dereference.
    ASSERT_NE(row, nullptr) << c.word;
    EXPECT_STREQ(row->name, c.row) << c.word;
  }
  for (const char* word : {"s=1", "S1=3", "e=1", "t=1"}) EXPECT_EQ(find_variable(word), nullptr) << word;
}

TEST(SettingsTable, ResourceLookupTakesTheFirstRowTheKeywordBeginsWith) {
  EXPECT_STREQ(find_setting("layout")->name, "layout");
  EXPECT_STREQ(find_setting("genem1")->name, "genem1");
  EXPECT_STREQ(find_setting("misoka")->name, "misoka");
  // The keyword may run on past the row name, so a short name placed before a longer one that
  // begins with it would hide the longer row.
  EXPECT_STREQ(find_setting("commands")->name, "command");
  // The almanac rows stand after every row that could begin their names.
  for (const char* name : {"sekki", "zatsu", "sfmt", "yfmt", "syuku", "choku", "senjitsu", "rekifmt", "cv", "coding"})
    EXPECT_STREQ(find_setting(name)->name, name);
  EXPECT_EQ(find_setting("nothing"), nullptr);
}

TEST(SettingsTable, RowsThatShareStorageShareIt) {
  // The writes below go into the global settings block, and the guard puts it back for later
  // tests.
  RunStateGuard guard;
  const SettingEntry* byte_row = find_setting("ufv");
  const SettingEntry* word_row = find_setting("uFv");
  // The byte row keeps only the low 8 bits, 0xFF. They show up as the lowest byte of the word row,
  // beside its upper bytes 08 00 00.
  write_number(*byte_row, 0, 0x1FF);
  EXPECT_EQ(read_number(*word_row, 0), 0x080000FF);
  EXPECT_EQ(read_number(*find_setting("Ufv"), 0), -1);  // byte rows read signed
  // Element 0 of this row is mepoch[1], not mepoch[0].
  write_number(*find_setting("Mv"), 0, 99);
  EXPECT_EQ(int32_t{settings.mepoch[1]}, 99);
  write_number(*find_setting("udv"), 0, 5);
  EXPECT_EQ(int32_t{settings.misoka}, 5);
  write_number(*find_setting("gene1"), 0, 7);
  EXPECT_EQ(read_number(*find_setting("gv"), 0), 7);
}

TEST(SettingsTable, BuiltInValuesOfSharedRows) {
  EXPECT_EQ(read_number(*find_setting("iv"), 0), 1948440);
  EXPECT_EQ(read_number(*find_setting("dIv"), 0), 250);
  EXPECT_EQ(read_number(*find_setting("div"), 0), -6);
  EXPECT_EQ(read_number(*find_setting("uIv"), 0), 0x27000004);
  EXPECT_EQ(read_number(*find_setting("dCv"), 0), 1377545);
  EXPECT_EQ(read_number(*find_setting("DRv"), 0), 319492864);
  EXPECT_EQ(read_number(*find_setting("nv"), 0), 4);
  // The whole genem0 row, one genes0 element and 33 gene0 elements must add up to the calendar
  // record's size.
  EXPECT_EQ(element_size(find_setting("genem0")->type) * find_setting("genem0")->count +
                element_size(find_setting("genes0")->type) + element_size(find_setting("gene0")->type) * 33,
            sizeof(SolarCalendar));
}

}  // namespace
