// A terminal (the master side of a pseudo-terminal) after a run: it has the
// modes it had before the run.
#pragma once

#include <gtest/gtest.h>
#include <termios.h>

inline void expect_modes_as_before(int master, const struct termios& before) {
  struct termios after;
  ASSERT_EQ(tcgetattr(master, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
  EXPECT_EQ(after.c_cc[VTIME], before.c_cc[VTIME]);
}
