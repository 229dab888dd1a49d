// Turns data/holidays.tsv, the rules of Japan's national holidays, into the
// program's rule table and the built-in names of the setting syuku. Run by
// the build; a row that does not read cleanly stops the build with its file
// and line.
//
//   gen_holiday_rules HOLIDAYS.tsv RULES.cpp NAMES.inc
//
// A row is: rule, from, to, name, source (tab-separated). Rules:
//   fixed MM-DD        the date in every year
//   monday MM N        the N-th Monday of the month
//   equinox MM         the JST day of the equinox of March (03) or September (09)
//   once               the one day `from` (`to` is the same day)
//   substitute-next    a holiday on a Sunday makes the next day a 休日
//   substitute         a holiday on a Sunday makes the first following day
//                      that is no holiday a 休日
//   between-weekday    a day between two holidays is a 休日, unless it is a
//                      Sunday or a substitute day
//   between            a day between two holidays that is no holiday is a 休日
// from and to are Gregorian dates YYYY-MM-DD; to is "-" while the rule is in
// force. The names become the slots of syuku in the order they first appear;
// they are written as octal escapes of their Shift-JIS bytes, so the output
// does not depend on the compiler's execution character set.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gen_support.h"

namespace {

using gen::octal_literal;
using gen::split;
using gen::to_sjis;

constexpr int kNameSlots = 32;     // NameSlot syuku[32] in the settings block
constexpr size_t kNameBytes = 16;  // a NameSlot holds 16 bytes and its NUL

struct Rule {
  std::string kind;
  int month = 0;
  int n = 0;
  int name = 0;
  long from = 0;
  long to = 0;
  std::string text;  // the row, for the comment
};

using gen::fail;

bool read_int(const std::string& text, int low, int high, int& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || v < low || v > high) return false;
  value = static_cast<int>(v);
  return true;
}

int days_in_month(long year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

// The day number of a Gregorian date (1 March of year 0 is day 1721120).
long day_number(long year, int month, int mday) {
  const long y = year - (month <= 2 ? 1 : 0);
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long mp = (month + 9) % 12;
  const long doy = (153 * mp + 2) / 5 + mday - 1;
  return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy + 1721120;
}

// YYYY-MM-DD, or "-" (open) when open_allowed.
bool read_date(const std::string& text, bool open_allowed, long& day) {
  if (text == "-") {
    if (!open_allowed) return false;
    day = 0x7FFFFFFF;
    return true;
  }
  std::vector<std::string> f = split(text, '-');
  int year = 0, month = 0, mday = 0;
  if (f.size() != 3 || f[0].size() != 4 || !read_int(f[0], 1000, 9999, year) || !read_int(f[1], 1, 12, month) ||
      !read_int(f[2], 1, 31, mday) || mday > days_in_month(year, month))
    return false;
  day = day_number(year, month, mday);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s HOLIDAYS.tsv RULES.cpp NAMES.inc\n", argv[0]);
    return 2;
  }
  const std::string path = argv[1];
  std::ifstream in(path);
  if (!in) fail(path, 0, "cannot be read");
  std::vector<Rule> rules;
  std::vector<std::string> names, sjis_names;
  std::string line;
  int at = 0;
  while (std::getline(in, line)) {
    ++at;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (at == 1 || line.empty()) continue;
    std::vector<std::string> f = split(line, '\t');
    if (f.size() != 5) fail(path, at, "needs rule, from, to, name and source");
    if (f[4].empty()) fail(path, at, "needs its source");
    Rule rule;
    rule.text = f[0] + " " + f[1] + " " + f[2];
    std::vector<std::string> words = split(f[0], ' ');
    rule.kind = words[0];
    if (!read_date(f[1], false, rule.from)) fail(path, at, "from is not a date YYYY-MM-DD");
    if (!read_date(f[2], true, rule.to)) fail(path, at, "to is not a date YYYY-MM-DD or -");
    if (rule.to < rule.from) fail(path, at, "to lies before from");
    if (rule.kind == "fixed" && words.size() == 2) {
      std::vector<std::string> md = split(words[1], '-');
      if (md.size() != 2 || !read_int(md[0], 1, 12, rule.month) || !read_int(md[1], 1, 31, rule.n) ||
          rule.n > days_in_month(2000, rule.month))
        fail(path, at, "fixed needs a date MM-DD");
    } else if (rule.kind == "monday" && words.size() == 3) {
      if (!read_int(words[1], 1, 12, rule.month) || !read_int(words[2], 1, 4, rule.n))
        fail(path, at, "monday needs a month and a week 1 to 4");
    } else if (rule.kind == "equinox" && words.size() == 2) {
      if (words[1] != "03" && words[1] != "09") fail(path, at, "equinox needs the month 03 or 09");
      rule.month = words[1] == "03" ? 3 : 9;
    } else if (rule.kind == "once" && words.size() == 1) {
      if (rule.to != rule.from) fail(path, at, "once needs to equal to from");
    } else if ((rule.kind == "substitute-next" || rule.kind == "substitute" || rule.kind == "between-weekday" ||
                rule.kind == "between") &&
               words.size() == 1) {
    } else {
      fail(path, at, "unknown rule");
    }
    std::string sjis;
    if (f[3].empty() || !to_sjis(f[3], sjis)) fail(path, at, "the name has no Shift-JIS form");
    if (sjis.size() > kNameBytes) fail(path, at, "the name is longer than 16 Shift-JIS bytes");
    size_t k = 0;
    while (k < names.size() && names[k] != f[3]) ++k;
    if (k == names.size()) {
      if (names.size() == kNameSlots) fail(path, at, "more than 32 different names");
      names.push_back(f[3]);
      sjis_names.push_back(sjis);
    }
    rule.name = static_cast<int>(k);
    rules.push_back(rule);
  }
  if (rules.empty()) fail(path, 0, "holds no rule");

  std::ostringstream c;
  c << "// Generated by tools/gen_holiday_rules.cpp from data/holidays.tsv; do not edit.\n"
    << "#include \"calendar/almanac/almanac.h\"\n\n"
    << "const HolidayRule holiday_rules[] = {\n";
  for (const Rule& r : rules) {
    const char* kind = r.kind == "fixed"             ? "kHolidayFixed"
                       : r.kind == "monday"          ? "kHolidayMonday"
                       : r.kind == "equinox"         ? "kHolidayEquinox"
                       : r.kind == "once"            ? "kHolidayOnce"
                       : r.kind == "substitute-next" ? "kHolidaySubstituteNext"
                       : r.kind == "substitute"      ? "kHolidaySubstitute"
                       : r.kind == "between-weekday" ? "kHolidayBetweenWeekday"
                                                     : "kHolidayBetween";
    c << "    {" << kind << ", " << r.month << ", " << r.n << ", " << r.name << ", " << r.from << ", " << r.to
      << "},  // " << r.text << " " << names[static_cast<size_t>(r.name)] << "\n";
  }
  c << "};\n\nconst int holiday_rule_count = " << rules.size() << ";\n";
  std::ostringstream n;
  n << "// Generated by tools/gen_holiday_rules.cpp from data/holidays.tsv; do not edit.\n";
  for (size_t k = 0; k < names.size(); ++k) n << "\"" << octal_literal(sjis_names[k]) << "\",  // " << names[k] << "\n";

  std::ofstream rules_out(argv[2], std::ios::binary);
  rules_out << c.str();
  if (!rules_out) fail(argv[2], 0, "cannot be written");
  std::ofstream names_out(argv[3], std::ios::binary);
  names_out << n.str();
  if (!names_out) fail(argv[3], 0, "cannot be written");
  return 0;
}
