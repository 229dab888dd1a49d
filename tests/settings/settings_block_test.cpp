#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "settings/settings.h"

TEST(SettingsBlock, CalendarRecordsFollowTheLetters) {
  EXPECT_EQ(calendar_record('g'), &settings.calendars[kCalG]);
  EXPECT_EQ(calendar_record('J'), &settings.calendars[kCalJ]);
  EXPECT_EQ(calendar_record('K'), nullptr);
  EXPECT_EQ(settings.calendars[kCalI].day_start_hour(), -6);
  EXPECT_EQ(settings.calendars[kCalF].cycle_years(0), 128);
  EXPECT_EQ(settings.calendars[kCalF].cycle_phase(0), 17);
}

// The built-in block as it lies in the program file, which the program-file
// writer patches in place and users' patched copies keep: its size and its
// bytes must not move when the code that writes it down changes. After a
// deliberate change of a built-in value or of the block's layout, put the
// new figures here.
TEST(SettingsBlock, BuiltInBytesArePinned) {
  std::ifstream in(ZARNLT_BINARY, std::ios::binary);
  ASSERT_TRUE(in.good());
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t at = file.find(std::string("ZARNLT-SETTINGS\0", 16));
  ASSERT_NE(at, std::string::npos);
  ASSERT_LE(at + sizeof(SettingsBlock), file.size());
  uint64_t hash = 14695981039346656037u;  // FNV-1a
  for (size_t i = at; i < at + sizeof(SettingsBlock); ++i) {
    hash ^= static_cast<unsigned char>(file[i]);
    hash *= 1099511628211u;
  }
  EXPECT_EQ(sizeof(SettingsBlock), 12206u);
  EXPECT_EQ(hash, 15968316110254798382u);
}
