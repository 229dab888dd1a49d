// Writes a manual page with its settings rows taken from the settings
// table itself, so that the page shows every row, its type and its
// built-in value exactly as the program has them.
//
// Usage: settings_man TEMPLATE OUTPUT
// The template is the page as kept in the source tree; the title line gets
// the program's version, the lines between a pair of marker lines are
// replaced, and everything else is copied unchanged. Between the markers
// "settings table" go all rows (zarnlt-settings.5), between the markers
// "common settings" the rows most often changed, each with its meaning
// (zarnlt.1). A page has at least one of the two pairs.
#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "text/sjis.h"
#include "settings/settings_table.h"

namespace {

// Appends the parts to a text. (Joining with + on string temporaries makes
// the optimiser report false overflows in the standard library.)
void add(std::string& text, std::initializer_list<std::string_view> parts) {
  for (const std::string_view part : parts) text.append(part);
}

const char kBegin[] = ".\\\" settings table: begin";
const char kEnd[] = ".\\\" settings table: end";
const char kCommonBegin[] = ".\\\" common settings: begin";
const char kCommonEnd[] = ".\\\" common settings: end";

// The settings most often changed, with what they do.
struct Common {
  const char* name;
  const char* meaning;
};
constexpr Common kCommon[] = {
    {"layout", "The layout: one letter per column (see LAYOUT LETTERS)."},
    {"header", "Printed before each day's columns, a character repeated to the line width."},
    {"footer", "Printed after each day's columns."},
    {"line", "The prefix of every output line; the ~ words add to it."},
    {"comment", "The name of the comment file (see FILES); empty: none."},
    {"west", "The calendars that read a plain western date, in order."},
    {"yv", "Added to every year read as a number."},
    {"lv", "Added to every month read."},
    {"dv", "Days added to the day found; it applies once."},
    {"bv", "The base day of the day count (layout letter b)."},
    {"rv", "How often a layout character is printed when each column has its line."},
    {"Rv", "The frame period, in days, of a one-column layout."},
    {"pv", "Which day that meets the conditions is wanted: 1 the first."},
    {"ov", "The origin of the congruences a/m."},
    {"cv", "The readings of the 暦注 (layout letter C): 0 the built-in ones (see ALMANAC NOTES)."},
    {"place", "The name of the place of the sky columns L and E (the place= word sets it)."},
    {"plat", "The place's latitude, millionths of a degree north."},
    {"plon", "The place's longitude, millionths of a degree east."},
    {"phgt", "The place's height above sea level in metres."},
    {"ptz", "The place's civil time less UT in minutes: the rise and set are shown in it."},
};

// Shift-JIS to UTF-8; a byte that does not convert is shown as \xHH.
std::string to_utf8(const std::string& sjis) {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    std::cerr << "settings_man: no CP932 conversion\n";
    std::exit(1);
  }
  std::string out;
  size_t i = 0;
  while (i < sjis.size()) {
    const size_t len = is_sjis_lead(static_cast<unsigned char>(sjis[i])) && i + 1 < sjis.size() ? 2 : 1;
    char in_buf[2] = {sjis[i], len == 2 ? sjis[i + 1] : '\0'};
    char out_buf[8];
    char* in = in_buf;
    char* o = out_buf;
    size_t in_left = len, out_left = sizeof out_buf;
    if (iconv(cd, &in, &in_left, &o, &out_left) == static_cast<size_t>(-1)) {
      char hex[8];
      snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(sjis[i]));
      out += hex;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      i += 1;
      continue;
    }
    out.append(out_buf, static_cast<size_t>(o - out_buf));
    i += len;
  }
  iconv_close(cd);
  return out;
}

// A slot's bytes up to its last non-zero byte, written as a C string
// literal would show them (embedded NULs as \0), in UTF-8.
std::string slot_text(const unsigned char* slot, size_t size) {
  size_t end = size - 1;
  while (end > 0 && slot[end - 1] == 0) --end;
  std::string escaped;
  for (size_t i = 0; i < end; ++i) {
    const unsigned char c = slot[i];
    if (is_sjis_lead(c) && i + 1 < end) {
      escaped += static_cast<char>(c);
      escaped += static_cast<char>(slot[++i]);
    } else if (c == 0) {
      escaped += "\\0";
    } else if (c == '\n') {
      escaped += "\\n";
    } else if (c == '\t') {
      escaped += "\\t";
    } else if (c == '\\' || c == '"') {
      escaped += '\\';
      escaped += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      char hex[8];
      snprintf(hex, sizeof hex, "\\x%02X", c);
      escaped += hex;
    } else {
      escaped += static_cast<char>(c);
    }
  }
  std::string quoted(1, '"');
  quoted += to_utf8(escaped);
  quoted += '"';
  return quoted;
}

std::string number_text(const SettingEntry& row, int index) {
  const int32_t v = read_number(row, index);
  if (row.type == kTypeByte) {
    const unsigned u = static_cast<unsigned char>(v);
    std::string text = std::to_string(u);
    if (v < 0) add(text, {" (", std::to_string(v), ")"});
    return text;
  }
  if (v == INT32_MAX) return "0x7FFFFFFF";
  if (v == INT32_MIN) return "0x80000000";
  return std::to_string(v);
}

std::string element_text(const SettingEntry& row, int index) {
  if (row.type == kTypeByte || row.type == kTypeInt32) return number_text(row, index);
  const size_t size = element_size(row.type);
  return slot_text(row.target + static_cast<size_t>(index) * size, size);
}

// Text for roff: backslashes and minus signs escaped, runs of blanks kept
// as unbreakable blanks so that their count shows.
std::string roff(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else if (c == ' ') {
      const bool run = (i > 0 && (text[i - 1] == ' ' || text[i - 1] == '"')) ||
                       (i + 1 < text.size() && (text[i + 1] == ' ' || text[i + 1] == '"'));
      out += run ? "\\ " : " ";
    } else {
      out += c;
    }
  }
  return out;
}

// Length of an input line as the manual linter counts it: a character
// beyond ASCII stands there as an escape of eight bytes.
size_t lint_length(const std::string& text) {
  size_t n = 0;
  for (const char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      n += 1;
    } else if (c >= 0xC0) {
      n += 8;
    }
  }
  return n;
}

// Writes a text line, broken at its breakable blanks so that no input line
// is longer than 80 bytes where that can be helped.
void put_filled(std::ostream& out, const std::string& text) {
  constexpr size_t kWidth = 80;
  std::string line;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = start;
    while (end < text.size() && !(text[end] == ' ' && (end == 0 || text[end - 1] != '\\'))) ++end;
    const std::string word = text.substr(start, end - start);
    if (!line.empty() && lint_length(line) + 1 + lint_length(word) > kWidth) {
      out << line << "\n";
      line.clear();
    }
    add(line, {line.empty() ? "" : " ", word});
    start = end + 1;
  }
  if (!line.empty()) out << line << "\n";
}

const char* type_text(uint8_t type) {
  switch (type) {
    case kTypeByte: return "byte";
    case kTypeInt32: return "32-bit number";
    case kTypeEight: return "8-byte element";
    case kTypeName: return "name slot (16 bytes)";
    case kTypeFormat: return "format slot (51 bytes)";
    case kTypeText: return "text slot (78 bytes)";
    default: return "command words";
  }
}

const char* types_text(uint8_t type) {
  switch (type) {
    case kTypeByte: return "bytes";
    case kTypeInt32: return "32-bit numbers";
    case kTypeEight: return "8-byte elements";
    case kTypeName: return "name slots (16 bytes each)";
    case kTypeFormat: return "format slots (51 bytes each)";
    case kTypeText: return "text slots (78 bytes each)";
    default: return "command words";
  }
}

// The command-line word that reaches a variable row, when there is one.
std::string command_key(const SettingEntry& row) {
  if ((row.type != kTypeByte && row.type != kTypeInt32) || row.count != 1) return "";
  const std::string name = row.name;
  const size_t first = is_sjis_lead(static_cast<unsigned char>(name[0])) ? 2 : 1;
  for (size_t len = first; len <= name.size() && len <= first + 1; ++len) {
    const std::string key = name.substr(0, len);
    if (find_variable((key + "=").c_str()) == &row) return key;
  }
  return "";
}

// Values of a row, runs of three or more equal values written once.
std::string values_text(const SettingEntry& row) {
  std::vector<std::string> items;
  for (int i = 0; i < row.count; ++i) items.push_back(element_text(row, i));
  std::string out;
  for (size_t i = 0; i < items.size();) {
    size_t j = i;
    while (j < items.size() && items[j] == items[i]) ++j;
    if (!out.empty()) out += ", ";
    if (j - i >= 3) {
      add(out, {std::to_string(j - i), "\\ \\(mu\\ ", roff(items[i])});
    } else {
      for (size_t k = i; k < j; ++k) add(out, {k > i ? ", " : "", roff(items[k])});
    }
    i = j;
  }
  return out;
}

std::string row_name(const SettingEntry& row) { return roff(to_utf8(row.name)); }

// Writes the entry of the rows row to last, which share their storage,
// with the meaning on a line of its own before the type when one is given.
void write_entry(std::ostream& out, const SettingEntry* row, const SettingEntry* last,
                 const char* meaning = nullptr) {
  out << ".TP\n";
  std::string names;
  for (const SettingEntry* r = row; r <= last; ++r) add(names, {r > row ? ", " : "", row_name(*r)});
  out << ".B " << names << "\n";
  if (meaning != nullptr) {
    put_filled(out, roff(meaning));
    out << ".br\n";
  }
  if (row->type == kTypeCommand) {
    out << "command words (no storage)\n";
  } else {
    std::string what;
    if (row->count == 1) {
      add(what, {type_text(row->type)});
    } else {
      add(what, {std::to_string(row->count), " ", types_text(row->type)});
    }
    std::string keys;
    for (const SettingEntry* r = row; r <= last; ++r) {
      const std::string k = command_key(*r);
      if (!k.empty()) add(keys, {keys.empty() ? "" : ", ", "\\fB", roff(to_utf8(k)), "=\\fP"});
    }
    // An earlier row whose storage holds this one.
    for (const SettingEntry* r = setting_table; r < row; ++r) {
      const size_t size = element_size(r->type);
      if (size == 0 || row->target < r->target || row->target >= r->target + r->count * size) continue;
      const size_t offset = static_cast<size_t>(row->target - r->target);
      const std::string part = row->type == kTypeByte && size > 1 ? "low byte of element " : "element ";
      if (offset == 0 && r->count == 1) {
        add(what, {", storage shared with \\fB", row_name(*r), "\\fP"});
      } else if (offset % size == 0) {
        add(what, {", ", part, std::to_string(offset / size), " of \\fB", row_name(*r), "\\fP"});
      } else {
        add(what, {", byte ", std::to_string(offset), " of \\fB", row_name(*r), "\\fP"});
      }
      break;
    }
    std::string text = what;
    add(text, {"; built-in ", values_text(*row)});
    if (!keys.empty()) add(text, {"; on the command line ", keys});
    put_filled(out, text);
  }
}

// Writes an entry for every row of the table; returns the number of rows.
int write_rows(std::ostream& out) {
  int rows = 0;
  for (const SettingEntry* row = setting_table; row->name[0] != '\0';) {
    // Rows that follow each other with one storage and one type form one entry.
    const SettingEntry* last = row;
    while (last[1].name[0] != '\0' && last[1].target == row->target && last[1].type == row->type &&
           last[1].count == row->count)
      ++last;
    write_entry(out, row, last);
    rows += static_cast<int>(last - row) + 1;
    row = last + 1;
  }
  return rows;
}

// Writes the common rows, each with its meaning; false when one is missing.
bool write_common(std::ostream& out) {
  for (const Common& c : kCommon) {
    const SettingEntry* row = setting_table;
    while (row->name[0] != '\0' && strcmp(row->name, c.name) != 0) ++row;
    if (row->name[0] == '\0') {
      std::cerr << "settings_man: no setting " << c.name << "\n";
      return false;
    }
    write_entry(out, row, row, c.meaning);
  }
  return true;
}

// The title line with its "zarnlt VERSION" field set to this version.
std::string with_version(const std::string& line) {
  const size_t start = line.find("\"zarnlt ");
  if (start == std::string::npos) return line;
  const size_t end = line.find('"', start + 1);
  if (end == std::string::npos) return line;
  std::string text = line.substr(0, start);
  add(text, {"\"zarnlt " ZARNLT_VERSION "\"", std::string_view(line).substr(end + 1)});
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: settings_man TEMPLATE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "settings_man: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::ostringstream page;
  std::string line;
  const char* end = nullptr;  // the marker that ends the part being replaced
  bool seen = false;
  while (std::getline(in, line)) {
    if (end != nullptr) {
      if (line == end) {
        end = nullptr;
        page << line << "\n";
      }
      continue;
    }
    if (line.rfind(".TH ", 0) == 0) line = with_version(line);
    page << line << "\n";
    if (line == kBegin) {
      end = kEnd;
      seen = true;
      if (write_rows(page) != kSettingRows) {
        std::cerr << "settings_man: the settings table does not have " << kSettingRows << " rows\n";
        return 1;
      }
    } else if (line == kCommonBegin) {
      end = kCommonEnd;
      seen = true;
      if (!write_common(page)) return 1;
    }
  }
  if (!seen || end != nullptr) {
    std::cerr << "settings_man: " << argv[1] << " lacks a pair of settings markers\n";
    return 1;
  }
  std::ofstream out(argv[2]);
  out << page.str();
  out.close();
  if (!out) {
    std::cerr << "settings_man: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
