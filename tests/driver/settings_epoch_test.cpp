// The settings epoch: every writer of the settings moves it on, so that a
// cache that compares it sees every store. A writer that stores without it
// would let a cache print what the settings said before.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "driver/driver.h"
#include "input/input.h"
#include "output/output.h"
#include "settings/program_file.h"
#include "settings/resource.h"
#include "settings/settings_table.h"
#include "text/format.h"
#include "../support/run_state_guard.h"

namespace {

class SettingsEpoch : public ::testing::Test {
 protected:
  void TearDown() override { pending = PendingConditions{}; }
  RunStateGuard guard_;
};

TEST_F(SettingsEpoch, EveryWriterMovesItOn) {
  const struct Case {
    const char* writer;
    std::function<void()> store;
    std::function<bool()> stored;
  } cases[] = {
      {"store_slot", [] { store_slot(settings.header, kTextSlot, "h"); },
       [] { return strcmp(settings.header, "h") == 0; }},
      {"the table's number writer", [] { write_number(*find_setting("yv"), 0, 7); },
       [] { return settings.yv == 7; }},
      {"the program-file writer, no file",
       [] {
         const char name[kTextSlot] = "memo";
         patch_program(nullptr, settings.comment, kTextSlot, name);
       },
       [] { return strcmp(settings.comment, "memo") == 0; }},
      {"a resource text", [] { load_resource("lv: 4\n", 0, '<'); }, [] { return settings.lv == 4; }},
      {"a layout word", [] { apply_word("/gj"); }, [] { return strcmp(settings.layout, "gj") == 0; }},
      {"a variable word", [] { apply_word("v=12"); }, [] { return settings.vv == 12; }},
      {"the place word", [] { place_word("place=35,139"); }, [] { return strcmp(settings.place, "") != 0; }},
  };
  for (const Case& c : cases) {
    const uint32_t before = settings_epoch;
    c.store();
    EXPECT_TRUE(c.stored()) << c.writer;
    EXPECT_NE(settings_epoch, before) << c.writer;
  }
}

// The date parser's working numbers in the block are no stores: reading a
// plain date leaves the epoch where it is, so a cache stays valid over the
// dates a comment file reads on every line.
TEST_F(SettingsEpoch, ReadingADateIsNoStore) {
  const uint32_t before = settings_epoch;
  char text[] = "2000 1 1";
  char* words[1] = {text};
  EXPECT_EQ(parse_date(0, words, apply_word), 2451545);
  EXPECT_EQ(settings_epoch, before);
}

}  // namespace
