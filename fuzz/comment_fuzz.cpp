// The comment file: any file (in Shift-JIS or UTF-8) annotating any line on
// days around a date, read twice so that the kept parse is used as well.
// Each line is annotated through the index with the year memo and again by
// the walk over every entry that reads every date operand anew: the notes
// must be the same.
//
// Input: the line to annotate, a line feed, then the comment file.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "fuzz_support.h"
#include "output/output_stages.h"
#include "settings/program_file.h"

namespace {

const std::string& file_name() {
  static const std::string name = [] {
    char path[] = "/tmp/zarnlt-comment-fuzz-XXXXXX";
    const int fd = mkstemp(path);
    if (fd >= 0) close(fd);
    atexit([] { unlink(file_name().c_str()); });
    return std::string(path);
  }();
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::start_up();
  fuzz::reset();
  // A run that ended between the two ways leaves the walk chosen.
  use_annotation_index(true);
  use_annotation_year_memo(true);
  paging.key_once_a_day = false;
  std::string input(reinterpret_cast<const char*>(data), size);
  const size_t lf = input.find('\n');
  std::string line = input.substr(0, lf == std::string::npos ? input.size() : lf);
  line = line.substr(0, line.find('\0'));
  const std::string file = lf == std::string::npos ? "" : input.substr(lf + 1);
  std::ofstream(file_name(), std::ios::binary | std::ios::trunc) << file;

  char name[kTextSlot - 1] = {};
  file_name().copy(name, sizeof name - 1);
  patch_program(nullptr, settings.comment, sizeof name, name);
  time_of_day = {0, 0, 0};
  if (setjmp(fuzz::landing()) == 0) {
    for (int round = 0; round < 2; ++round) {
      for (DayNumber day : {2451545, 2451546, 2451600, -1, 0x7FFFFFFF}) {
        rendered_day = day;
        char buffer[kLineBuffer] = {};
        line.copy(buffer, sizeof buffer - 2);
        if (line.find('^') == std::string::npos) buffer[0] = '^';
        char walked[kLineBuffer];
        memcpy(walked, buffer, sizeof walked);
        const bool kept = annotate_line(buffer, sizeof buffer);
        use_annotation_index(false);
        use_annotation_year_memo(false);
        const bool walk_kept = annotate_line(walked, sizeof walked);
        use_annotation_index(true);
        use_annotation_year_memo(true);
        if (kept != walk_kept || (kept && strcmp(buffer, walked) != 0)) abort();
      }
    }
  }
  return 0;
}
