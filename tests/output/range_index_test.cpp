// The range index of the comment file against the plain way: every range
// tested for every day. First the index alone over runs of days forwards,
// backwards, repeated and jumping, then whole runs of the program with a
// comment file of range entries against the same entries behind a first
// condition that is read again for every line, which keeps them out of
// every index.
#include "output/range_index.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<uint32_t> plain(const std::vector<DayRange>& ranges, int64_t day) {
  std::vector<uint32_t> out;
  for (const DayRange& r : ranges) {
    if (r.from <= day && day <= r.to) out.push_back(r.entry);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<uint32_t> indexed(RangeIndex& index, int64_t day) {
  std::vector<uint32_t> out = index.at(day);
  std::sort(out.begin(), out.end());
  return out;
}

// A small fixed generator: the same ranges on every run.
struct Numbers {
  uint64_t state;
  int64_t next(int64_t n) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int64_t>((state >> 33) % static_cast<uint64_t>(n));
  }
};

TEST(RangeIndex, FindsWhatTestingEveryRangeFinds) {
  Numbers num{7};
  struct Shape {
    int ranges;
    int64_t span;    // the days the ranges start in
    int64_t length;  // the longest range
  };
  const Shape shapes[] = {{0, 10, 1}, {1, 10, 1}, {2, 5, 3}, {50, 40, 10}, {1000, 3000, 5}, {1000, 200, 400},
                          {3000, 3000, 3000}};
  for (const Shape& shape : shapes) {
    std::vector<DayRange> ranges;
    for (int i = 0; i < shape.ranges; ++i) {
      const int64_t from = num.next(shape.span);
      ranges.push_back({from, from + num.next(shape.length), static_cast<uint32_t>(i)});
    }
    RangeIndex index;
    index.build(ranges);
    const int64_t end = shape.span + shape.length + 2;
    for (int64_t day = -2; day <= end; ++day) ASSERT_EQ(indexed(index, day), plain(ranges, day)) << day;
    for (int64_t day = end; day >= -2; day -= 3) ASSERT_EQ(indexed(index, day), plain(ranges, day)) << day;
    for (int k = 0; k < 2000; ++k) {
      const int64_t day = num.next(end + 4) - 2;
      for (int repeat = 0; repeat < 2; ++repeat) ASSERT_EQ(indexed(index, day), plain(ranges, day)) << day;
    }
  }
}

TEST(RangeIndex, OpenEndsAndRebuilds) {
  const std::vector<DayRange> ranges = {
      {INT64_MIN, INT64_MAX, 0}, {INT64_MIN, -5, 1}, {10, INT64_MAX, 2}, {3, 3, 3}, {3, 3, 4}, {-5, 10, 5}};
  RangeIndex index;
  index.build(ranges);
  for (const int64_t day : {INT64_MIN, int64_t{-6}, int64_t{-5}, int64_t{-4}, int64_t{2}, int64_t{3}, int64_t{4},
                            int64_t{9}, int64_t{10}, int64_t{11}, INT64_MAX, int64_t{3}, INT64_MIN}) {
    EXPECT_EQ(indexed(index, day), plain(ranges, day)) << day;
  }
  // A new build forgets the day last asked.
  index.build({{3, 4, 9}});
  EXPECT_EQ(indexed(index, 3), std::vector<uint32_t>{9});
  index.build({});
  EXPECT_TRUE(index.at(3).empty());
}

std::string run_binary(const std::string& dir, const std::string& words) {
  const std::string command = "cd '" + dir + "' && LANG=C.UTF-8 ZARNLT= ZARNPATH= " + ZARNLT_BINARY + " " + words;
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    out += "status " + std::to_string(pclose(p));
  }
  return out;
}

// Ranges by day number, some overlapping, some nested, some empty, some
// holding one day, and a few more conditions behind them.
std::string range_entries(const std::string& lead) {
  Numbers num{11};
  std::string text = "$\n";
  for (int i = 0; i < 300; ++i) {
    const int64_t from = 2451545 + num.next(400);
    const int64_t to = from + num.next(i % 10 == 0 ? 200 : 6) - 1;
    text += lead + "> D " + std::to_string(from) + "&< D " + std::to_string(to) + (i % 7 == 0 ? "&=*Sun*" : "") +
            ":r" + std::to_string(i) + "\n";
  }
  return text;
}

TEST(RangeIndex, CommentFileRunsAsWithoutTheIndex) {
  char dir_template[] = "/tmp/zarnlt-ranges-XXXXXX";
  const char* dir = mkdtemp(dir_template);
  ASSERT_NE(dir, nullptr);
  const std::string d = dir;
  std::ofstream(d + "/n.rsc") << "comment: \"notes\"\n";
  const std::string words[] = {"+n '~^ ' 2000 1 1 '*(420)' /u", "+n '~^ ' 2001 2 1 '*-1(420)' /u",
                               "+n '~^ ' 2000 1 1 '*3(200)' /gu", "+n '~^ ' 2000 1 1 '*(60)' /dg"};
  std::ofstream(d + "/notes") << range_entries("");
  std::vector<std::string> with_index;
  for (const std::string& w : words) with_index.push_back(run_binary(d, w));
  // A first condition read again for every line (a month name) that always
  // holds keeps the entries out of the index.
  std::ofstream(d + "/notes") << range_entries("> 1 Jan 1&");
  for (size_t i = 0; i < std::size(words); ++i) {
    const std::string plain_run = run_binary(d, words[i]);
    EXPECT_EQ(with_index[i], plain_run) << words[i];
    EXPECT_NE(plain_run.find(" r"), std::string::npos) << words[i];
  }
  std::remove((d + "/notes").c_str());
  std::remove((d + "/n.rsc").c_str());
  rmdir(dir);
}

}  // namespace
