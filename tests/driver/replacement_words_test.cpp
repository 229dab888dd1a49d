// Every built-in replacement word is read where it stands: a command-line
// word equal to a slot's name becomes its replacement at start-up, and the
// replacement must then be a word the date parser or the option words take
// (the month name 長月 is "9.", which the number reader once refused).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "input/input.h"
#include "settings/replacement_tables.h"
#include "../support/run_state_guard.h"

namespace {

class ReplacementWords : public ::testing::Test {
 protected:
  void SetUp() override {
    time_of_day = {0, 0, 0};
    pending.text[0] = '\0';
  }

  // The command line zarnlt WORDS as start-up hands it to the parser: the
  // words rewritten, leading option words applied, the rest a date.
  static DayNumber run(std::vector<std::string> words) {
    words.insert(words.begin(), "zarnlt");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    prepare_arguments(static_cast<int>(words.size()), argv.data());
    return parse_date(static_cast<int16_t>(words.size()), argv.data(), apply_word);
  }

 private:
  RunStateGuard guard_;
};

// The name of slot k of a table, and the replacement that follows it.
struct Slot {
  std::string name;
  std::string replacement;
};

std::vector<std::vector<Slot>> built_in_slots() {
  std::vector<std::vector<Slot>> tables;
  for (const ReplacementTable& table : replacement_tables) {
    std::vector<Slot> slots;
    for (int k = 0; k < table.count; ++k) {
      const char* slot = table.first + k * kNameSlot;
      const int cut = slot_cut_position(slot);
      if (cut < 0) continue;
      slots.push_back({std::string(slot, static_cast<size_t>(cut)), std::string(slot + cut + 1)});
    }
    tables.push_back(slots);
  }
  return tables;
}

TEST_F(ReplacementWords, EveryBuiltInReplacementIsRead) {
  const std::vector<std::vector<Slot>> tables = built_in_slots();
  ASSERT_EQ(tables.size(), static_cast<size_t>(kReplacementTables));

  for (size_t t = 0; t < tables.size(); ++t) {
    for (const Slot& s : tables[t]) {
      const std::string& r = s.replacement;
      ASSERT_FALSE(r.empty()) << s.name;

      if (t == 0) {
        // The month names: the month of that number, as the number gives it.
        const std::string number = r.back() == '.' ? r.substr(0, r.size() - 1) : r;
        EXPECT_EQ(run({"2000", s.name, "1"}), run({"2000", number, "1"})) << s.name;
      } else if (r.find(':') != std::string::npos) {
        // A variable setting (n is v:593): an option word that is taken and
        // sets the variable. (The era lists of n1 to n3 are not built in:
        // their dates then find no era.)
        std::string word = s.name;
        char* argv[] = {const_cast<char*>("zarnlt"), word.data(), nullptr};
        prepare_arguments(2, argv);
        EXPECT_EQ(apply_word(argv[1]), 1) << s.name;
        EXPECT_EQ(int32_t{settings.vv}, atoi(r.c_str() + r.find(':') + 1)) << s.name;
      } else if (isdigit(static_cast<unsigned char>(r[0]))) {
        // 朔 and 晦: a day of the month.
        EXPECT_EQ(run({"2000", "1", s.name}), run({"2000", "1", r})) << s.name;
      } else if (strchr("fghij", r[0]) != nullptr && r.size() == 1) {
        // A calendar title: its letter.
        EXPECT_EQ(run({s.name, "2000"}), run({r, "2000"})) << s.name;
      } else {
        // 太陰太陽暦 (e), 節月 and 彼岸 (O) name calendars this program has
        // no letter for: they end as every unknown calendar letter does.
        EXPECT_EXIT(run({s.name, "2000"}), ::testing::ExitedWithCode(1), "") << s.name;
      }
    }
  }
}

}  // namespace
