// The layout columns through both printers: the walk of the layout and the
// compiled day. The input chooses a layout, a header and a footer, a day
// over the whole range of day numbers, a repeat by days, a time of day, the
// output encoding and a few settings; the whole program then runs twice on
// them, once with the compiled day and once with the walk alone, and the
// two runs must write the same bytes to standard output and standard error
// and end with the same status.
//
// Input: byte 0 flags (bit 0: Shift-JIS output, else UTF-8; bit 1: the
// day near the calendars' years, else any day number; bit 2: a time word),
// bytes 1-4 the day (little-endian), byte 5 the step in days (signed),
// byte 6 the number of days (fewer for long layouts), bytes 7-9 hour,
// minute and second. Then lines: the layout, the header, the footer, and up
// to six settings, each a byte choosing the row of the settings table, a
// byte choosing the element and the value (a number word for numeric rows).
//
// Repeats by months and years are left out: only repeats by days are ever
// printed by the compiled day, so with those both runs would be walks.
#include <sanitizer/lsan_interface.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "layout/compiled_day.h"
#include "fuzz_support.h"
#include "settings/settings_table.h"
#include "text/format.h"

namespace {

int out_fd = -1;
int err_fd = -1;
int exit_status = 0;

[[noreturn]] void end_run(int status) {
  exit_status = status;
  std::longjmp(fuzz::landing(), 1);
}

std::string take(int fd) {
  std::string text;
  const off_t size = lseek(fd, 0, SEEK_END);
  if (size > 0) {
    text.resize(static_cast<size_t>(size));
    if (pread(fd, text.data(), text.size(), 0) != size) __builtin_trap();
  }
  if (ftruncate(fd, 0) != 0) __builtin_trap();
  lseek(fd, 0, SEEK_SET);
  return text;
}

struct Run {
  std::string out;
  std::string err;
  int status;
};

// Rows an input must not reach: commands, files and the shell, and the
// rewriting of the command's own words.
bool left_out(const SettingEntry& row) {
  static const char* const kNames[] = {"command", "comment", "copro", "replace", "layout", "header", "footer"};
  for (const char* n : kNames)
    if (strcmp(row.name, n) == 0) return true;
  return row.type == kTypeCommand || row.type == kTypeEight;
}

int setting_rows() {
  int n = 0;
  while (setting_table[n].name[0] != '\0') ++n;
  return n;
}

struct Input {
  bool sjis;
  std::vector<std::string> words;  // the command line after the program's name
  std::vector<std::string> lines;  // layout, header, footer, settings
};

// A layout as a layout word may hold it: no '+' (its word would load
// resource files).
std::string layout_text(const std::string& s) {
  std::string t = s;
  for (char& c : t)
    if (c == '+') c = '.';
  return t;
}

void apply_settings(const Input& in) {
  if (in.lines.size() > 0) store_slot(settings.layout, kTextSlot, layout_text(in.lines[0]).c_str());
  if (in.lines.size() > 1) store_slot(settings.header, kNameSlot, layout_text(in.lines[1]).c_str());
  if (in.lines.size() > 2) store_slot(settings.footer, kNameSlot, layout_text(in.lines[2]).c_str());
  static const int rows = setting_rows();
  for (size_t k = 3; k < in.lines.size() && k < 9; ++k) {
    const std::string& line = in.lines[k];
    if (line.size() < 2) continue;
    const SettingEntry& row = setting_table[static_cast<unsigned char>(line[0]) % rows];
    if (left_out(row)) continue;
    const int index = static_cast<unsigned char>(line[1]) % row.count;
    const std::string value = line.substr(2);
    if (row.type == kTypeByte || row.type == kTypeInt32) {
      const char* p = value.c_str();
      write_number(row, index, value.empty() ? 0 : parse_long(p));
    } else {
      const size_t size = element_size(row.type);
      store_slot(reinterpret_cast<char*>(row.target) + static_cast<size_t>(index) * size, size, value.c_str());
    }
  }
  formats_changed();
}

Run run_once(const Input& in, bool compiled) {
  fuzz::reset();
  platform_set_codeset(in.sjis ? "CP932" : "UTF-8");
  apply_settings(in);
  compiled_days_allowed = compiled;
  std::string name = "zarnlt";
  std::vector<std::string> words = in.words;
  std::vector<char*> argv = {name.data()};
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const void* mark = platform_copies_mark();
  // A run that ends early (fatal) jumps over what run_program holds.
  __lsan_disable();
  exit_status = -1;
  if (setjmp(fuzz::landing()) == 0) program_exit(run_program(static_cast<int>(argv.size() - 1), argv.data()));
  __lsan_enable();
  platform_copies_release(mark);
  compiled_days_allowed = true;
  return Run{take(out_fd), take(err_fd), exit_status};
}

void start() {
  static bool done = false;
  if (done) return;
  done = true;
  fuzz::start_up();
  out_fd = memfd_create("columns-out", 0);
  err_fd = memfd_create("columns-err", 0);
  if (out_fd < 0 || err_fd < 0) __builtin_trap();
  platform_set_fds(out_fd, err_fd);
  platform_set_exit_trap(end_run);
  platform_hold_codeset(true);
  // First runs do what only the first run of a process does (the end of
  // the output is set up, the zone of the Unix-style column is read and
  // kept, a day outside the years of the almanac, the 暦注 and the sky is
  // told once, and so is a place that is no place on the Earth), so that
  // both runs of every input start from the same state.
  const std::string no_place = std::string(1, static_cast<char>(find_setting("plat") - setting_table)) + '\0' + "999999999";
  const Input warm[] = {{false, {"D", "2451545", "*(2)"}, {"db-wgjifmuKSY"}},
                        {false, {"D", "0"}, {"S"}},
                        {false, {"D", "0"}, {"C"}},
                        {false, {"D", "0"}, {"LE"}},
                        {false, {"D", "2451545"}, {"E", "", "", no_place}}};
  for (const Input& w : warm) run_once(w, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 10) return 0;
  start();
  Input in;
  const uint8_t flags = data[0];
  in.sjis = (flags & 1) != 0;
  uint32_t raw;
  memcpy(&raw, data + 1, sizeof raw);
  int32_t day = static_cast<int32_t>(raw);
  // From about 7700 BCE to 8100 CE: every calendar and table, and beyond.
  if (flags & 2) day = static_cast<int32_t>(raw % 5800000) - 1100000;
  const int step = static_cast<int8_t>(data[5]);
  in.lines = fuzz::words_of(data + 10, size - 10, 9);
  if (size == 10) in.lines.clear();
  // Up to 64 days, and no more than kLetterDays columns in all: settings
  // that make a calendar's years disagree with its days make some columns
  // search a long way, and an input must stay well within the time limit.
  constexpr int kLetterDays = 256;
  int letters = 0;
  for (size_t k = 0; k < in.lines.size() && k < 3; ++k)
    for (const char c : in.lines[k]) letters += is_letter(static_cast<unsigned char>(c)) || c == '@';
  const int days = std::max(1, std::min(1 + data[6] % 64, kLetterDays / std::max(1, letters)));
  in.words = {"D", std::to_string(day)};
  if (flags & 4) {
    in.words.push_back(std::to_string(data[7] % 24) + ":" + std::to_string(data[8] % 60) + ":" +
                       std::to_string(data[9] % 60));
  }
  in.words.push_back("*" + std::to_string(step) + "(" + std::to_string(days) + ")");

  const Run walk = run_once(in, false);
  const Run fast = run_once(in, true);
  if (walk.status != fast.status || walk.err != fast.err || walk.out != fast.out) {
    size_t at = 0;
    while (at < walk.out.size() && at < fast.out.size() && walk.out[at] == fast.out[at]) ++at;
    fprintf(stderr, "columns: the printers differ (status %d and %d), output from byte %zu:\n--- walk\n%s\n--- compiled\n%s\n",
            walk.status, fast.status, at, walk.out.substr(at > 200 ? at - 200 : 0, 600).c_str(),
            fast.out.substr(at > 200 ? at - 200 : 0, 600).c_str());
    if (walk.err != fast.err) fprintf(stderr, "--- walk errors\n%s\n--- compiled errors\n%s\n", walk.err.c_str(), fast.err.c_str());
    __builtin_trap();
  }
  return 0;
}
