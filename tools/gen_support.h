// What the table generators share: their failure message, tab-separated
// rows and the data rows of a file, the Shift-JIS bytes
// of a UTF-8 text, and C++ string literals written as octal escapes (so
// that the generated sources are plain ASCII for every compiler).
#pragma once

#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace gen {

inline std::vector<std::string> split(const std::string& line, char sep = '\t') {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t at = line.find(sep, start);
    out.push_back(line.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return out;
}

// A fault of an input file, named with its line (0: the file itself); the
// build stops.
[[noreturn]] inline void fail(const std::string& file, int line, const std::string& why) {
  std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), line, why.c_str());
  std::exit(1);
}

// The data rows of a file with their line numbers: comment lines (#),
// empty lines and the header row are skipped; a row of another number of
// columns fails.
inline std::vector<std::pair<int, std::vector<std::string>>> data_rows(const std::string& path, size_t columns) {
  std::ifstream in(path);
  if (!in) fail(path, 0, "cannot be read");
  std::vector<std::pair<int, std::vector<std::string>>> out;
  std::string line;
  int number = 0;
  bool header = true;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    if (header) {
      header = false;
      continue;
    }
    std::vector<std::string> cells = split(line);
    if (cells.size() != columns) fail(path, number, "wrong number of columns");
    out.emplace_back(number, std::move(cells));
  }
  return out;
}

// The Shift-JIS bytes of a UTF-8 text; false when a character has none.
inline bool to_sjis(const std::string& utf8, std::string& out) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string buffer(utf8.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t in_left = utf8.size();
  char* o = buffer.data();
  size_t out_left = buffer.size();
  const size_t r = iconv(cd, &in, &in_left, &o, &out_left);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1) || in_left != 0) return false;
  out.assign(buffer.data(), buffer.size() - out_left);
  return true;
}

inline std::string octal_literal(const std::string& bytes) {
  std::string text;
  char buf[8];
  for (unsigned char b : bytes) {
    std::snprintf(buf, sizeof buf, "\\%03o", b);
    text += buf;
  }
  return text;
}

}  // namespace gen
