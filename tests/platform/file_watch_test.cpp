// The watch on one file: what it reports, what it leaves alone, where it
// declines, and that it follows a file replaced under its name.
#include "platform/file_watch.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

class FileWatch : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/zarnlt-watch-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
    file_ = dir_ + "/notes";
    write(file_, "$\n");
  }
  void TearDown() override {
    file_watch_stop();
    std::string command = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(system(command.c_str()), 0);
  }
  static void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
  // Whether a change is reported now, and that it is reported once.
  static bool reported() {
    const bool changed = file_watch_changed();
    if (changed) {
      EXPECT_FALSE(file_watch_changed()) << "a report is answered once";
    }
    return changed;
  }
  std::string dir_;
  std::string file_;
};

TEST_F(FileWatch, ReportsChangesToTheFileOnly) {
  ASSERT_TRUE(file_watch(file_.c_str()));
  EXPECT_TRUE(file_watch_active());
  EXPECT_FALSE(reported());
  write(file_, "$\n=*:a\n");
  EXPECT_TRUE(reported());
  // Rewritten at the same size at once: a stat may see the same stamp.
  write(file_, "$\n=*:b\n");
  EXPECT_TRUE(reported());
  // Other files of the directory, and reading the file, are no change.
  write(dir_ + "/other", "x");
  ASSERT_EQ(rename((dir_ + "/other").c_str(), (dir_ + "/other2").c_str()), 0);
  ASSERT_EQ(unlink((dir_ + "/other2").c_str()), 0);
  std::ifstream(file_).get();
  EXPECT_FALSE(reported());
  ASSERT_EQ(chmod(file_.c_str(), 0600), 0);
  EXPECT_TRUE(reported());
}

TEST_F(FileWatch, FollowsAFileReplacedOrRemoved) {
  ASSERT_TRUE(file_watch(file_.c_str()));
  // An editor's save: a new file renamed over the old one.
  write(dir_ + "/notes.tmp", "$\n=*:new\n");
  ASSERT_EQ(rename((dir_ + "/notes.tmp").c_str(), file_.c_str()), 0);
  EXPECT_TRUE(reported());
  // The watch is on the new file now.
  write(file_, "$\n=*:newer\n");
  EXPECT_TRUE(reported());
  ASSERT_EQ(unlink(file_.c_str()), 0);
  EXPECT_TRUE(reported());
  EXPECT_TRUE(file_watch_active()) << "a removed file is watched for its return";
  write(file_, "$\n");
  EXPECT_TRUE(reported());
  write(file_, "$\n=*:back\n");
  EXPECT_TRUE(reported());
}

TEST_F(FileWatch, ReportsADirectoryOnTheWayReplaced) {
  const std::string sub = dir_ + "/sub";
  ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
  write(sub + "/notes", "$\n");
  ASSERT_TRUE(file_watch((sub + "/notes").c_str()));
  ASSERT_EQ(rename(sub.c_str(), (dir_ + "/old").c_str()), 0);
  EXPECT_TRUE(reported());
  ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
  EXPECT_TRUE(reported());
  write(sub + "/notes", "$\n=*:other\n");
  EXPECT_TRUE(reported());
}

TEST_F(FileWatch, WaitsForTheWayToTheFileToExist) {
  const std::string sub = dir_ + "/sub";
  ASSERT_TRUE(file_watch((sub + "/more/notes").c_str()));
  write(dir_ + "/unrelated", "");
  EXPECT_FALSE(reported());
  ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
  EXPECT_TRUE(reported());
  ASSERT_EQ(mkdir((sub + "/more").c_str(), 0700), 0);
  EXPECT_TRUE(reported());
  write(sub + "/more/notes", "$\n");
  EXPECT_TRUE(reported());
  write(sub + "/more/notes", "$\n=*:x\n");
  EXPECT_TRUE(reported());
  EXPECT_TRUE(file_watch_active());
}

TEST_F(FileWatch, DeclinesWhereItCannotSeeEveryChange) {
  const std::string link = dir_ + "/link";
  ASSERT_EQ(symlink(file_.c_str(), link.c_str()), 0);
  const std::string dot = dir_ + "/./notes";
  const std::string up = dir_ + "/../" + dir_.substr(dir_.rfind('/') + 1) + "/notes";
  for (const std::string& name : {link, dot, up, dir_ + "/notes/below", std::string("")}) {
    EXPECT_FALSE(file_watch(name.c_str())) << name;
    EXPECT_FALSE(file_watch_active());
    EXPECT_TRUE(file_watch_changed()) << "without a watch every answer is: changed";
  }
}

TEST_F(FileWatch, AChildOfForkLooksForItself) {
  ASSERT_TRUE(file_watch(file_.c_str()));
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) _exit(file_watch_active() || !file_watch_changed() ? 1 : 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(file_watch_active());
}

}  // namespace
