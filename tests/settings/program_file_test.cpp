// Writing settings into the program file. Every test patches a copy of the
// built program in a temporary directory, never a binary under test: the
// copy's settings block holds the same built-in bytes as this process's
// memory, so it passes for the running program's file.
#include "settings/program_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "../output/output_capture.h"
#include "platform/fatal.h"
#include "settings/program_file_test.h"
#include "settings/replacement_tables.h"
#include "settings/settings.h"
#include "text/format.h"
#include "../support/run_state_guard.h"

namespace {

namespace fs = std::filesystem;
using output_test::sj;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Output of a shell command line, and its exit status.
std::string run(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return "<popen failed>";
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int s = pclose(p);
  if (status) *status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  return out;
}

// The settings block as a program file holds it.
SettingsBlock block_in(const std::string& path) {
  const std::string bytes = read_file(path);
  const std::string signature(settings.signature, sizeof settings.signature);
  const size_t at = bytes.find(signature);
  SettingsBlock block;
  memset(&block, 0, sizeof block);
  if (at != std::string::npos && at + sizeof block <= bytes.size()) memcpy(&block, bytes.data() + at, sizeof block);
  return block;
}

ino_t inode_of(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Stores a text into a slot as a resource file does: its first size - 1 bytes.
void patch_text(ProgramFile* file, char* slot, size_t size, const char* text) {
  char bytes[kTextSlot] = {};
  strncpy(bytes, text, size - 1);
  patch_program(file, slot, size - 1, bytes);
}

void patch_int(ProgramFile* file, void* storage, int32_t value) {
  patch_program(file, storage, sizeof value, &value);
}

class ProgramFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir_template[] = "/tmp/zarnlt-program-XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    dir_ = dir_template;
    program_ = dir_ + "/zarnlt";
    original_ = read_file(ZARNLT_BINARY);
    ASSERT_FALSE(original_.empty());
    write_file(program_, original_);
    ASSERT_EQ(chmod(program_.c_str(), 0751), 0);
  }
  void TearDown() override {
    // The binary under test is never changed.
    EXPECT_TRUE(read_file(ZARNLT_BINARY) == original_);
    // A test that stopped half-way may have left its directory locked.
    run("chattr -i " + dir_ + " 2>/dev/null; chmod 0755 " + dir_);
    fs::remove_all(dir_);
  }
  // Files in the directory other than the program: copies left behind.
  std::vector<std::string> strays() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) {
      if (e.path() != program_) names.push_back(e.path().filename().string());
    }
    return names;
  }
  std::string run_program(const std::string& args, int* status = nullptr) const {
    return run("LANG=C.UTF-8 " + program_ + " " + args + " 2>&1", status);
  }

  std::string dir_, program_, original_;

 private:
  RunStateGuard guard_;
};

TEST_F(ProgramFileTest, WrittenValuesAreTheNextRunsBuiltInValues) {
  ProgramFile* file = open_program_file_at(program_.c_str());
  ASSERT_NE(file, nullptr);
  patch_text(file, settings.layout, kTextSlot, "dg");
  patch_int(file, &settings.yv, 1);
  close_program_file(file);

  EXPECT_STREQ(settings.layout, "dg");  // memory too
  EXPECT_EQ(run_program("1999 1 1"), run("LANG=C.UTF-8 " ZARNLT_BINARY " 2000 1 1 /dg"));
  const SettingsBlock block = block_in(program_);
  EXPECT_STREQ(block.layout, "dg");
  EXPECT_EQ(int32_t{block.yv}, 1);
  // Only the two values changed in the file.
  std::string expected = original_;
  const size_t at = expected.find(std::string(settings.signature, sizeof settings.signature));
  memcpy(expected.data() + at, &settings, sizeof settings);
  EXPECT_TRUE(read_file(program_) == expected);

  struct stat st;
  ASSERT_EQ(stat(program_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0751u);
  EXPECT_TRUE(strays().empty());
}

TEST_F(ProgramFileTest, WritingTheSameValuesAgainSucceedsAndLeavesTheFile) {
  ProgramFile* file = open_program_file_at(program_.c_str());
  patch_text(file, settings.layout, kTextSlot, "dg");
  close_program_file(file);
  const ino_t first = inode_of(program_);
  const std::string after_first = read_file(program_);

  file = open_program_file_at(program_.c_str());
  patch_text(file, settings.layout, kTextSlot, "dg");
  close_program_file(file);
  EXPECT_EQ(inode_of(program_), first);  // nothing to write: not replaced
  EXPECT_TRUE(read_file(program_) == after_first);
  EXPECT_TRUE(strays().empty());
}

TEST_F(ProgramFileTest, WithoutAFileValuesReachMemoryOnly) {
  const uint32_t epoch = settings_epoch;
  patch_text(nullptr, settings.comment, kTextSlot, "memo");
  patch_int(nullptr, &settings.bmod[1], 20);
  EXPECT_STREQ(settings.comment, "memo");
  EXPECT_EQ(int32_t{settings.bmod[1]}, 20);
  EXPECT_EQ(settings_epoch, epoch + 2);  // one epoch a store
  patch_text(nullptr, bttl[3], kNameSlot, "x");  // bttl is memory only
  EXPECT_STREQ(bttl[3], "x");
  bttl[3][0] = '\0';
}

// A difference between file and memory ends the program before the value is
// written; the values before it stay written, in the file and in memory.
TEST_F(ProgramFileTest, DifferenceBetweenFileAndMemoryIsRefused) {
  const struct {
    const char* what;
    bool change_memory;  // else: the file differs from the running program
  } cases[] = {{"changed in memory", true}, {"file of another program", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(program_, original_);
    if (!c.change_memory) {
      std::string other = original_;
      const size_t at = other.find(std::string(settings.signature, sizeof settings.signature));
      other[at + offsetof(SettingsBlock, layout)] = 'X';
      write_file(program_, other);
    }
    EXPECT_EXIT(
        {
          ProgramFile* file = open_program_file_at(program_.c_str());
          patch_text(file, settings.west, kNameSlot, "G");
          if (c.change_memory) store_slot(settings.layout, kTextSlot, "ab");
          patch_text(file, settings.layout, kTextSlot, "dg");
          patch_int(file, &settings.yv, 1);
          close_program_file(file);
          exit(0);
        },
        ::testing::ExitedWithCode(1), "プログラムとメモリが一致しません");
    const SettingsBlock block = block_in(program_);
    EXPECT_STREQ(block.west, "G");
    EXPECT_NE(std::string(block.layout), "dg");
    EXPECT_EQ(int32_t{block.yv}, 0);
    EXPECT_TRUE(strays().empty());
  }
}

TEST_F(ProgramFileTest, StorageOutsideTheFileIsRefused) {
  const ino_t before = inode_of(program_);
  EXPECT_EXIT(
      {
        ProgramFile* file = open_program_file_at(program_.c_str());
        patch_text(file, bttl[0], kNameSlot, "x");
        exit(0);
      },
      ::testing::ExitedWithCode(1), "プログラムが異常です");
  EXPECT_EQ(inode_of(program_), before);
  EXPECT_TRUE(read_file(program_) == original_);
  EXPECT_TRUE(strays().empty());
}

TEST_F(ProgramFileTest, FileWithoutOneSettingsBlockIsNotOpened) {
  const std::string signature(settings.signature, sizeof settings.signature);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"no block", std::string(4096, 'x')},
      {"two blocks", original_ + signature + std::string(sizeof settings, '\0')},
      {"block cut short", original_.substr(0, original_.find(signature) + 100)},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(program_, c.bytes);
    EXPECT_EXIT(open_program_file_at(program_.c_str()), ::testing::ExitedWithCode(1),
                "プログラムを読み込めません");
    EXPECT_TRUE(read_file(program_) == c.bytes);
    EXPECT_TRUE(strays().empty());
  }
  EXPECT_EXIT(open_program_file_at((dir_ + "/missing").c_str()), ::testing::ExitedWithCode(1),
              "プログラムを読み込めません");
}

// No room for the copy: the original stays as it was, no copy is left.
TEST_F(ProgramFileTest, CopyThatCannotBeWrittenLeavesTheOriginal) {
  EXPECT_EXIT(
      {
        // A file size limit fails the copy's writes like a full disk.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit;
        limit.rlim_cur = limit.rlim_max = 4096;
        setrlimit(RLIMIT_FSIZE, &limit);
        open_program_file_at(program_.c_str());
        exit(0);
      },
      ::testing::ExitedWithCode(1), "プログラムに書き込めません");
  EXPECT_TRUE(read_file(program_) == original_);
  EXPECT_TRUE(strays().empty());
}

TEST_F(ProgramFileTest, DirectoryThatCannotTakeTheCopyLeavesTheOriginal) {
  // An immutable directory refuses new files even to root; without that, a
  // directory without write permission does for other users.
  const bool immutable = run("chattr +i " + dir_ + " 2>/dev/null && echo ok") == "ok\n";
  if (!immutable) {
    if (geteuid() == 0) GTEST_SKIP() << "no way to make a directory unwritable for root here";
    ASSERT_EQ(chmod(dir_.c_str(), 0555), 0);
  }
  EXPECT_EXIT(open_program_file_at(program_.c_str()), ::testing::ExitedWithCode(1),
              "プログラムに書き込めません");
  if (immutable) {
    run("chattr -i " + dir_);
  } else {
    chmod(dir_.c_str(), 0755);
  }
  EXPECT_TRUE(read_file(program_) == original_);
  EXPECT_TRUE(strays().empty());
}

// The start-up cut of the replacement tables is no difference: a month name
// or calendar title can be made permanent after it.
TEST_F(ProgramFileTest, CutReplacementSlotsAgreeWithTheFile) {
  for (const ReplacementTable& table : replacement_tables) {
    for (int k = 0; k < table.count; ++k) {
      char* slot = table.first + k * kNameSlot;
      const int cut = slot_cut_position(slot);
      if (cut >= 0) slot[cut] = '\0';
    }
  }
  ProgramFile* file = open_program_file_at(program_.c_str());
  patch_text(file, settings.wam[0], kNameSlot, sj("一月,1").c_str());
  patch_text(file, settings.calendars[kCalG].names[0], kNameSlot, sj("西暦,g").c_str());
  patch_text(file, settings.dfmt[10], kFormatSlot, "L,e");
  close_program_file(file);
  const SettingsBlock block = block_in(program_);
  EXPECT_EQ(std::string(block.wam[0]), sj("一月,1"));
  EXPECT_EQ(std::string(block.calendars[kCalG].names[0]), sj("西暦,g"));
  EXPECT_STREQ(block.dfmt[10], "L,e");
  const std::string by_name = run_program("2000 一月 1 /g");
  EXPECT_EQ(by_name, run_program("2000 1 1 /g"));
  EXPECT_NE(by_name.find("西暦"), std::string::npos) << by_name;
  EXPECT_EQ(by_name.find("西暦,"), std::string::npos) << by_name;

  // Elsewhere a NUL where the file has a ',' is a difference.
  store_slot(settings.kan[0], kNameSlot, "a");
  EXPECT_EXIT(
      {
        ProgramFile* f = open_program_file_at(program_.c_str());
        patch_text(f, settings.kan[0], kNameSlot, "b");
        exit(0);
      },
      ::testing::ExitedWithCode(1), "プログラムとメモリが一致しません");
}

// A resource file loaded from one in write mode shares its copy: both
// files' values reach the program file.
TEST_F(ProgramFileTest, NestedWriteModeLoadsShareOneCopy) {
  ProgramFile* outer = open_program_file_at(program_.c_str());
  patch_int(outer, &settings.yv, 1);
  ProgramFile* inner = open_program_file_at(program_.c_str());
  EXPECT_EQ(inner, outer);
  patch_int(inner, &settings.yv, 2);  // sees the outer load's value
  close_program_file(inner);
  EXPECT_TRUE(read_file(program_) == original_);  // not yet replaced
  patch_int(outer, &settings.lv, 3);
  close_program_file(outer);
  const SettingsBlock block = block_in(program_);
  EXPECT_EQ(int32_t{block.yv}, 2);
  EXPECT_EQ(int32_t{block.lv}, 3);
}

// The program ends in the middle of a write-mode load (an error in one of
// its command words, say): what was written stays written.
TEST_F(ProgramFileTest, ValuesWrittenBeforeAnOtherErrorStayWritten) {
  EXPECT_EXIT(
      {
        ProgramFile* file = open_program_file_at(program_.c_str());
        patch_int(file, &settings.yv, 7);
        fatal("stop\n");
      },
      ::testing::ExitedWithCode(1), "stop");
  EXPECT_EQ(int32_t{block_in(program_).yv}, 7);
  EXPECT_TRUE(strays().empty());
}

// A second writer of the same program waits for the first one and copies
// the file as that one left it.
TEST_F(ProgramFileTest, WritersOfOneProgramTakeTurns) {
  const int dir = open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(dir, 0);
  ASSERT_EQ(flock(dir, LOCK_EX), 0);
  std::thread first([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The first writer's result, as it replaces the file before unlocking.
    std::string other = original_;
    const size_t at = other.find(std::string(settings.signature, sizeof settings.signature));
    other[at + offsetof(SettingsBlock, west)] = 'J';
    write_file(program_, other);
    close(dir);
  });
  const auto start = std::chrono::steady_clock::now();
  ProgramFile* file = open_program_file_at(program_.c_str());
  const auto waited = std::chrono::steady_clock::now() - start;
  first.join();
  EXPECT_GE(waited, std::chrono::milliseconds(250));
  patch_int(file, &settings.yv, 4);
  close_program_file(file);
  const SettingsBlock block = block_in(program_);
  EXPECT_EQ(block.west[0], 'J');  // not lost
  EXPECT_EQ(int32_t{block.yv}, 4);
}

TEST_F(ProgramFileTest, ProgramReachedByALinkIsPatchedInPlace) {
  const std::string link = dir_ + "/link";
  ASSERT_EQ(symlink(program_.c_str(), link.c_str()), 0);
  ProgramFile* file = open_program_file_at(link.c_str());
  patch_int(file, &settings.yv, 5);
  close_program_file(file);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(int32_t{block_in(program_).yv}, 5);
}

}  // namespace
