// The record formats: a day's records made from the input (names, notes and
// settings texts in any bytes) written in every format, whose bytes must
// keep the rules of the format: iCalendar lines of at most 75 octets, each
// whole UTF-8, ending in CRLF; CSV, JSON and HTML all valid UTF-8, and the
// HTML pages with no element of the texts' own.
//
// Input: the calendar's name, a line feed, then names of records separated
// by line feeds (the first bytes of each choose its kind).
#include <string>

#include "fuzz_support.h"
#include "output/records.h"

namespace {

std::string written;
void catch_bytes(const char* bytes, size_t len) { written.append(bytes, len); }

bool valid_utf8(const std::string& s, size_t from, size_t to) {
  size_t i = from;
  while (i < to) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > to) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

void check_ics(const std::string& feed) {
  size_t at = 0;
  while (at < feed.size()) {
    const size_t end = feed.find("\r\n", at);
    if (end == std::string::npos || end - at > 75 || !valid_utf8(feed, at, end)) __builtin_trap();
    for (size_t i = at; i < end; ++i)
      if (feed[i] == '\r' || feed[i] == '\n') __builtin_trap();
    at = end + 2;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::start_up();
  fuzz::reset();
  std::string input(reinterpret_cast<const char*>(data), size);
  for (char& c : input)
    if (c == '\0') c = ' ';
  const size_t lf = input.find('\n');
  const std::string name = input.substr(0, lf);
  copy_text(settings.xcal, sizeof settings.xcal, name.c_str());
  static DayRecords day;
  const RecordKind* const kinds[] = {&kKindKyureki, &kKindSolarTerm, &kKindSeasonalDay, &kKindHoliday, &kKindNote};
  if (setjmp(fuzz::landing()) == 0) {
    for (RecordFormat format : {RecordFormat::kIcs, RecordFormat::kCsv, RecordFormat::kJson, RecordFormat::kJsonLines,
                                RecordFormat::kHtml, RecordFormat::kHtmlYear}) {
      record_format_reset();
      record_output = catch_bytes;
      written.clear();
      const char* const keys[] = {"rokuyo", "jdn", nullptr};
      record_format_begin(format, keys);
      records_clear(day, 2461407);
      size_t at = lf == std::string::npos ? input.size() : lf + 1;
      while (at < input.size()) {
        size_t end = input.find('\n', at);
        if (end == std::string::npos) end = input.size();
        const std::string text = input.substr(at, end - at);
        const RecordKind& kind = *kinds[text.empty() ? 0 : static_cast<unsigned char>(text[0]) % 5];
        if (Record* r = add_record(day, kind, text.c_str())) {
          copy_text(r->item, sizeof r->item, "x");
          if (text.size() > 1 && text[1] == 'T') r->minute = 5 * 60 + 46;
          add_text_field(r, "rokuyo", text.c_str());
        }
        add_date_text(day, "gregorian", text.c_str());
        at = end + 1;
      }
      record_note_kind(kKindNote);
      record_write_day(day);
      record_format_end();
      if (format == RecordFormat::kIcs) {
        check_ics(written);
      } else if (!valid_utf8(written, 0, written.size())) {
        __builtin_trap();
      } else if ((format == RecordFormat::kHtml || format == RecordFormat::kHtmlYear) &&
                 (written.find("<script") != std::string::npos || written.find("<b>") != std::string::npos || written.find("<img") != std::string::npos ||
                  written.rfind("</html>\n") != written.size() - 8)) {
        // Every text is escaped: no element but the page's own.
        __builtin_trap();
      }
    }
  }
  record_format_reset();
  record_output = out_write_encoded;
  return 0;
}
