// Turns the two data files of the Japanese calendar into the program's
// tables: data/lunisolar-years.tsv (one three-byte record per year) and
// data/era-entries.tsv (the four era lists). Run by the build; a row that
// does not read cleanly stops the build with its file and line.
//
//   gen_lunisolar_tables YEARS.tsv ERAS.tsv OUT.cpp
//
// The names are written into the generated source as the octal escapes of
// their Shift-JIS bytes (with the UTF-8 text in a comment), so the tables do
// not depend on the compiler's execution character set.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gen_support.h"

namespace {

using gen::octal_literal;
using gen::to_sjis;

constexpr int kEraLists = 4;

struct YearRow {
  long year;
  unsigned bytes[3];
};

struct EraRow {
  int list;
  long year;
  long month;
  long day;
  int n_bit, era_bit, emperor_bit;
  long first_number;
  std::string name;       // UTF-8, as in the file
  std::string sjis_name;  // the bytes the program holds
};

using gen::fail;

bool read_long(const std::string& text, long& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtol(text.c_str(), &end, 10);
  return *end == '\0';
}

// Reads the lines of a file after its heading line, without line ends.
std::vector<std::string> data_lines(const std::string& path) {
  std::ifstream in(path);
  if (!in) fail(path, 0, "cannot be read");
  std::vector<std::string> lines;
  std::string line;
  bool heading = true;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (heading) {
      heading = false;
      continue;
    }
    lines.push_back(line);
  }
  return lines;
}

std::vector<YearRow> read_years(const std::string& path) {
  std::vector<YearRow> rows;
  std::vector<std::string> lines = data_lines(path);
  for (size_t i = 0; i < lines.size(); ++i) {
    const int at = static_cast<int>(i) + 2;
    if (lines[i].empty()) continue;
    std::vector<std::string> f = gen::split(lines[i]);
    if (f.size() < 2) fail(path, at, "needs a year and three bytes");
    YearRow row{};
    if (!read_long(f[0], row.year)) fail(path, at, "year is not a number");
    if (!rows.empty() && row.year != rows.back().year + 1) fail(path, at, "years must follow each other");
    std::istringstream bytes(f[1]);
    std::string b;
    int count = 0;
    while (bytes >> b) {
      char* end = nullptr;
      unsigned long v = std::strtoul(b.c_str(), &end, 16);
      if (b.size() != 2 || *end != '\0' || count == 3) fail(path, at, "bytes must be three hexadecimal pairs");
      row.bytes[count++] = static_cast<unsigned>(v);
    }
    if (count != 3) fail(path, at, "bytes must be three hexadecimal pairs");
    rows.push_back(row);
  }
  if (rows.empty()) fail(path, 0, "holds no year");
  if (rows.front().year < -32768 || rows.back().year + 1 > 32767) fail(path, 0, "years out of range");
  return rows;
}

bool read_bit(const std::string& text, int& bit) {
  long v = 0;
  if (!read_long(text, v) || (v != 0 && v != 1)) return false;
  bit = static_cast<int>(v);
  return true;
}

std::vector<EraRow> read_eras(const std::string& path) {
  std::vector<EraRow> rows;
  std::vector<std::string> lines = data_lines(path);
  long expected_index = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const int at = static_cast<int>(i) + 2;
    if (lines[i].empty()) continue;
    std::vector<std::string> f = gen::split(lines[i]);
    if (f.size() != 10) fail(path, at, "needs ten fields");
    EraRow row{};
    long list = 0, index = 0;
    if (!read_long(f[0], list) || list < 1 || list > kEraLists) fail(path, at, "list must be 1 to 4");
    row.list = static_cast<int>(list);
    if (!rows.empty() && row.list != rows.back().list) {
      if (row.list != rows.back().list + 1) fail(path, at, "lists must come in order");
      expected_index = 0;
    } else if (rows.empty() && row.list != 1) {
      fail(path, at, "lists must come in order");
    }
    if (!read_long(f[1], index) || index != expected_index) fail(path, at, "index must count from 0 in each list");
    ++expected_index;
    if (!read_long(f[2], row.year) || row.year < -4096 || row.year > 4095)
      fail(path, at, "year must fit in 13 signed bits");
    if (!read_long(f[3], row.month) || row.month < -12 || row.month > 12 || row.month == 0)
      fail(path, at, "month must be 1 to 12 or -1 to -12");
    if (!read_long(f[4], row.day) || row.day < 0 || row.day > 31) fail(path, at, "day must be 0 to 31");
    if (!read_bit(f[5], row.n_bit) || !read_bit(f[6], row.era_bit) || !read_bit(f[7], row.emperor_bit))
      fail(path, at, "flag bits must be 0 or 1");
    if (!read_long(f[8], row.first_number) || row.first_number < 0 || row.first_number > 63)
      fail(path, at, "first year number must be 0 to 63");
    row.name = f[9];
    if (row.name.empty()) fail(path, at, "name is empty (the end of a list is implied)");
    for (unsigned char c : row.name) {
      if (c < 0x20 || c == 0x7F) fail(path, at, "name holds a control character");
    }
    if (!to_sjis(row.name, row.sjis_name) || row.sjis_name.size() > 32)
      fail(path, at, "name has no Shift-JIS form of at most 32 bytes");
    rows.push_back(row);
  }
  if (rows.empty() || rows.back().list != kEraLists) fail(path, 0, "must hold four lists");
  return rows;
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) fail(path, 0, "cannot be written");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s YEARS.tsv ERAS.tsv OUT.cpp\n", argv[0]);
    return 2;
  }
  const std::vector<YearRow> years = read_years(argv[1]);
  const std::vector<EraRow> eras = read_eras(argv[2]);

  int counts[kEraLists] = {};
  for (const EraRow& e : eras) ++counts[e.list - 1];

  std::ostringstream c;
  c << "// Generated by tools/gen_lunisolar_tables.cpp from data/*.tsv; do not edit.\n"
    << "#include \"lunisolar/lunisolar.h\"\n\n"
    << "const int32_t lunisolar_first_year = " << years.front().year << ";\n"
    << "const int32_t lunisolar_end_year = " << years.back().year + 1 << ";\n\n"
    << "const LunisolarYear lunisolar_table[] = {\n";
  char buf[96];
  for (const YearRow& y : years) {
    std::snprintf(buf, sizeof buf, "    {{0x%02x, 0x%02x, 0x%02x}},  // %ld\n", y.bytes[0], y.bytes[1], y.bytes[2],
                  y.year);
    c << buf;
  }
  c << "};\n\nnamespace {\n";
  for (int list = 1; list <= kEraLists; ++list) {
    c << "\nconst EraEntry era_list_" << list << "[] = {\n";
    for (const EraRow& e : eras) {
      if (e.list != list) continue;
      const unsigned w0 = (static_cast<unsigned>(e.year) << 3 | e.emperor_bit << 2 | e.era_bit << 1 | e.n_bit) & 0xFFFF;
      const unsigned w1 =
          (static_cast<unsigned>(e.first_number) << 10 | static_cast<unsigned>(e.day) << 5 |
           (static_cast<unsigned>(e.month) & 31)) & 0xFFFF;
      std::snprintf(buf, sizeof buf, "    {0x%04x, 0x%04x, \"", w0, w1);
      c << buf << octal_literal(e.sjis_name) << "\"},  // " << e.name << " " << e.year << " " << e.month << " "
        << e.day << "\n";
    }
    c << "    {0, 0, \"\"},\n};\n"
      << "static_assert(sizeof era_list_" << list << " / sizeof(EraEntry) - 1 <= kEraListCapacity);\n";
  }
  c << "\n}  // namespace\n\n"
    << "const EraTableDescriptor era_tables[kEraListCount] = {\n";
  for (int list = 1; list <= kEraLists; ++list) {
    c << "    {lunisolar_table, " << years.front().year << ", " << years.back().year + 1 << ", era_list_" << list
      << ", " << counts[list - 1] << ", 1},\n";
  }
  c << "};\n";

  write_file(argv[3], c.str());
  return 0;
}
