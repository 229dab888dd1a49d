#include <gtest/gtest.h>

#include "settings/settings.h"

TEST(SettingsBlock, CalendarRecordsFollowTheLetters) {
  EXPECT_EQ(calendar_record('g'), &settings.calendars[kCalG]);
  EXPECT_EQ(calendar_record('J'), &settings.calendars[kCalJ]);
  EXPECT_EQ(calendar_record('K'), nullptr);
  EXPECT_EQ(settings.calendars[kCalI].day_start_hour(), -6);
  EXPECT_EQ(settings.calendars[kCalF].cycle_years(0), 128);
  EXPECT_EQ(settings.calendars[kCalF].cycle_phase(0), 17);
}
