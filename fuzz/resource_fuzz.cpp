// Resource files: any text read in each load mode (plain, echo, a section
// key), with the command words it carries applied.
//
// Input: one byte for the mode (low bit: echo; bit 1: the text is read as
// the bytes of a file, with bits 2 and 3 choosing the encoding assumed for
// it: by the rule, Shift-JIS, UTF-8), one for the section key, then the
// resource text.
#include <unistd.h>

#include "fuzz_support.h"
#include "output/output_stages.h"
#include "platform/text_file.h"
#include "settings/resource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::start_up();
  static const bool no_input = [] {
    // "+-" reads standard input: it is empty here.
    const int null_fd = open("/dev/null", O_RDONLY);
    dup2(null_fd, 0);
    return true;
  }();
  (void)no_input;
  fuzz::reset();
  paging.key_once_a_day = false;
  paging.last_key = kNone;
  form_month = kNoFormMonth;
  form_column = -1;
  if (size < 2) return 0;
  const char mode = (data[0] & 1) != 0 ? '!' : 0;
  const char key = data[1] != 0 ? static_cast<char>(data[1]) : '<';
  std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  if ((data[0] & 2) != 0) {
    static const FileEncoding assumed[] = {FileEncoding::kByRule, FileEncoding::kShiftJis, FileEncoding::kUtf8,
                                           FileEncoding::kByRule};
    file_bytes_to_sjis(text, assumed[(data[0] >> 2) & 3], "fuzz.rsc");
  }
  if (setjmp(fuzz::landing()) == 0) load_resource(text, mode, key);
  return 0;
}
