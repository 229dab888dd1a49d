// The writers of the record formats: iCalendar (RFC 5545), CSV (RFC 4180),
// JSON (RFC 8259) and JSON lines. Every byte they write is UTF-8; a writer
// holds its document's start back until the first day it writes (or the end
// of the run), so that an error found before that leaves standard output
// empty.
#include "output/records.h"

#include <cstdio>
#include <cstring>

#include "calendar/almanac.h"
#include "output/html_pages.h"
#include "output/output.h"
#include "platform/fatal.h"
#include "platform/platform.h"
#include "text/encode.h"
#include "text/sjis.h"

#ifndef ZARNLT_VERSION
#define ZARNLT_VERSION "unknown"
#endif

void (*record_output)(const char* bytes, size_t len) = out_write_encoded;
bool record_run = false;

namespace {

// The UID's domain: the program's own, under the top-level domain that is
// never delegated, so that no one else's UIDs can collide with it.
const char kUidDomain[] = "zarnlt.invalid";

RecordFormat format = RecordFormat::kText;
const char* csv_keys[kRecordKeys + 1] = {};
int csv_key_count = 0;
bool started = false;
bool ended = false;
bool any_written = false;
bool told_years = false;
char stamp[32];
const RecordKind* kinds[kDayRecords] = {};
int kind_count = 0;


// -- Bytes out ---------------------------------------------------------------

char out_bytes[8192];
size_t out_len = 0;
void spill_out(ByteSink& sink) { record_output(sink.buf, *sink.len); }
ByteSink out_sink() { return ByteSink{out_bytes, sizeof out_bytes, &out_len, spill_out, -1}; }
void flush_out() {
  if (out_len > 0) record_output(out_bytes, out_len);
  out_len = 0;
}
void put(const char* text, size_t n) {
  ByteSink s = out_sink();
  s.put(text, n);
}
void put(const char* text) { put(text, strlen(text)); }

// The bytes of the UTF-8 sequence that begins with byte c.
size_t sequence_length(unsigned char c) { return c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4; }

void spill_none(ByteSink& sink) { sink.overflow = true; }
}  // namespace

// No byte grows to more than three: the text is cut, at a character, to
// what out holds converted.
size_t record_utf8(const char* sjis, char* out, size_t cap) {
  const size_t limit = (cap - 1) / 3;
  size_t n = 0;
  while (sjis[n] != '\0') {
    const size_t cl = is_sjis_lead(static_cast<uint8_t>(sjis[n])) && sjis[n + 1] != '\0' ? 2 : 1;
    if (n + cl > limit) break;
    n += cl;
  }
  size_t len = 0;
  ByteSink s{out, cap - 1, &len, spill_none, -1};
  encode_sjis_utf8(s, sjis, n);
  out[len] = '\0';
  return len;
}

namespace {
size_t utf8_of(const char* sjis, char* out, size_t cap) { return record_utf8(sjis, out, cap); }

// -- iCalendar ----------------------------------------------------------------

// A content line, folded: no line longer than 75 octets, a fold never
// inside a UTF-8 sequence, CRLF after each piece, one blank before each
// continuation.
void ics_line(const char* line) {
  const size_t n = strlen(line);
  size_t at = 0;
  size_t room = 75;
  while (n - at > room) {
    size_t cut = at + room;
    while (cut > at && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    put(line + at, cut - at);
    put("\r\n ");
    at = cut;
    room = 74;  // the blank counts
  }
  put(line + at, n - at);
  put("\r\n");
}

// TEXT escaping: backslash, ';', ',' and line feeds; other control bytes
// are not allowed in TEXT and are left out.
void ics_escape(char* out, size_t cap, const char* utf8) {
  size_t o = 0;
  for (const char* p = utf8; *p;) {
    const unsigned char c = static_cast<unsigned char>(*p);
    const size_t n = sequence_length(c);
    // What does not fit is cut at a character.
    if (o + n + 2 > cap) break;
    if (c == '\\' || c == ';' || c == ',') {
      out[o++] = '\\';
      out[o++] = static_cast<char>(c);
    } else if (c == '\n') {
      out[o++] = '\\';
      out[o++] = 'n';
    } else if (c >= 0x20 || c == '\t') {
      memcpy(out + o, p, n);
      o += n;
    }
    p += n;
  }
  out[o] = '\0';
}

void ics_property(const char* name, const char* sjis_text) {
  char utf8[3 * kRecordNameSize + 1];
  utf8_of(sjis_text, utf8, sizeof utf8);
  char line[6 * kRecordNameSize + 64];
  const size_t n = strlen(name);
  memcpy(line, name, n);
  line[n] = ':';
  ics_escape(line + n + 1, sizeof line - n - 1, utf8);
  ics_line(line);
}

void ics_begin() {
  ics_line("BEGIN:VCALENDAR");
  ics_line("VERSION:2.0");
  ics_line("PRODID:-//zarnlt//zarnlt " ZARNLT_VERSION "//JA");
  ics_line("CALSCALE:GREGORIAN");
  ics_line("METHOD:PUBLISH");
  // The calendar's name: the setting, or the titles of the kinds.
  char name[kRecordNameSize] = {};
  if (settings.xcal[0] != '\0') {
    copy_text(name, sizeof name, settings.xcal);
  } else {
    for (int k = 0; k < kind_count; ++k) {
      if (k > 0) append_text(name, sizeof name, "\x81\x45");  // "・" in Shift-JIS
      append_text(name, sizeof name, settings.xkind[kinds[k]->title]);
    }
    if (name[0] == '\0') copy_text(name, sizeof name, "zarnlt");
  }
  ics_property("X-WR-CALNAME", name);
  ics_line("X-WR-TIMEZONE:Asia/Tokyo");
}

bool ics_date(char* out, size_t cap, DayNumber day) {
  int32_t y;
  int m, d;
  gregorian_date(day, y, m, d);
  if (y < 1 || y > 9999) return false;
  if (cap < 9) return false;
  record_decimal(record_decimal(record_decimal(out, y, 4), m, 2), d, 2);
  return true;
}

void ics_day(const DayRecords& day) {
  char start[16], end[16];
  if (!ics_date(start, sizeof start, day.day) || !ics_date(end, sizeof end, day.day + 1)) {
    if (day.count > 0 && !told_years) {
      told_years = true;
      warn("iCalendarの年は1から9999までです\n");
    }
    return;
  }
  char line[160];
  for (int i = 0; i < day.count; ++i) {
    const Record& r = day.records[i];
    ics_line("BEGIN:VEVENT");
    snprintf(line, sizeof line, "UID:%s-%s-%s@%s", start, r.kind->id, r.item, kUidDomain);
    ics_line(line);
    snprintf(line, sizeof line, "DTSTAMP:%s", stamp);
    ics_line(line);
    snprintf(line, sizeof line, "DTSTART;VALUE=DATE:%s", start);
    ics_line(line);
    snprintf(line, sizeof line, "DTEND;VALUE=DATE:%s", end);
    ics_line(line);
    ics_property("SUMMARY", r.summary);
    ics_property("CATEGORIES", settings.xkind[r.kind->title]);
    ics_line("TRANSP:TRANSPARENT");
    ics_line("END:VEVENT");
  }
}

// -- CSV and JSON ---------------------------------------------------------------

// The time of an instant as ISO 8601 in JST.
void iso_time(char* out, size_t cap, DayNumber day, int minute) {
  char date[24];
  iso_date(date, sizeof date, day);
  snprintf(out, cap, "%sT%02d:%02d:00+09:00", date, minute / 60, minute % 60);
}

// The value of a field as text: UTF-8 for texts, decimal for numbers.
void field_value(const RecordField& f, char* out, size_t cap) {
  switch (f.type) {
    case FieldType::kText: utf8_of(f.text, out, cap); break;
    case FieldType::kNumber:
      if (cap >= 12) record_decimal(out, f.number, 1);
      break;
    case FieldType::kBool: copy_text(out, cap, f.number != 0 ? "true" : "false"); break;
  }
}

const RecordField* find_field(const Record& r, const DayRecords& day, const char* key) {
  for (int i = 0; i < r.field_count; ++i)
    if (strcmp(r.fields[i].key, key) == 0) return &r.fields[i];
  for (int i = 0; i < day.date_field_count; ++i)
    if (strcmp(day.date_fields[i].key, key) == 0) return &day.date_fields[i];
  return nullptr;
}

void csv_cell(const char* utf8, bool first) {
  if (!first) put(",");
  if (strpbrk(utf8, ",\"\r\n") == nullptr) {
    put(utf8);
    return;
  }
  put("\"");
  for (const char* p = utf8; *p; ++p) {
    if (*p == '"') put("\"");
    put(p, 1);
  }
  put("\"");
}

const char* const kBaseKeys[] = {"date", "kind", "name", "time"};

void csv_begin() {
  if (settings.xbom != 0) put("\xEF\xBB\xBF");
  bool first = true;
  for (const char* key : kBaseKeys) {
    csv_cell(key, first);
    first = false;
  }
  for (int k = 0; k < csv_key_count; ++k) csv_cell(csv_keys[k], false);
  put("\r\n");
}

void csv_row(const DayRecords& day, const Record* r) {
  char text[3 * kRecordNameSize + 8];
  iso_date(text, sizeof text, day.day);
  csv_cell(text, true);
  csv_cell(r != nullptr ? r->kind->id : "date", false);
  if (r != nullptr) utf8_of(r->name, text, sizeof text);
  csv_cell(r != nullptr ? text : "", false);
  text[0] = '\0';
  if (r != nullptr && r->minute != kNoTime) iso_time(text, sizeof text, day.day, r->minute);
  csv_cell(text, false);
  static const Record none = {};
  for (int k = 0; k < csv_key_count; ++k) {
    const RecordField* f = find_field(r != nullptr ? *r : none, day, csv_keys[k]);
    text[0] = '\0';
    if (f != nullptr) field_value(*f, text, sizeof text);
    csv_cell(text, false);
  }
  put("\r\n");
}

void json_string(const char* utf8) {
  put("\"");
  for (const char* p = utf8; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '"' || c == '\\') {
      const char e[2] = {'\\', static_cast<char>(c)};
      put(e, 2);
    } else if (c < 0x20) {
      char e[8];
      switch (c) {
        case '\n': snprintf(e, sizeof e, "\\n"); break;
        case '\r': snprintf(e, sizeof e, "\\r"); break;
        case '\t': snprintf(e, sizeof e, "\\t"); break;
        default: snprintf(e, sizeof e, "\\u%04x", c); break;
      }
      put(e);
    } else {
      put(p, 1);
    }
  }
  put("\"");
}

void json_member(const char* key, const char* utf8, bool quoted) {
  put(",");
  json_string(key);
  put(":");
  if (quoted) {
    json_string(utf8);
  } else {
    put(utf8);
  }
}

void json_fields(const RecordField* fields, int count) {
  char text[4 * kRecordText + 8];
  for (int i = 0; i < count; ++i) {
    field_value(fields[i], text, sizeof text);
    json_member(fields[i].key, text, fields[i].type == FieldType::kText);
  }
}

void json_object(const DayRecords& day, const Record* r) {
  char text[3 * kRecordNameSize + 8];
  iso_date(text, sizeof text, day.day);
  put("{");
  json_string("date");
  put(":");
  json_string(text);
  json_member("kind", r != nullptr ? r->kind->id : "date", true);
  if (r != nullptr) {
    utf8_of(r->name, text, sizeof text);
    json_member("name", text, true);
    if (r->minute != kNoTime) {
      iso_time(text, sizeof text, day.day, r->minute);
      json_member("time", text, true);
    }
    json_fields(r->fields, r->field_count);
  }
  json_fields(day.date_fields, day.date_field_count);
  put("}");
}

void csv_day(const DayRecords& day) {
  if (day.count == 0 && day.date_field_count > 0) csv_row(day, nullptr);
  for (int i = 0; i < day.count; ++i) csv_row(day, &day.records[i]);
}

void json_one(const DayRecords& day, const Record* r, bool lines) {
  if (!lines) put(any_written ? ",\n" : "\n");
  json_object(day, r);
  if (lines) put("\n");
  any_written = true;
}
void json_days(const DayRecords& day, bool lines) {
  if (day.count == 0 && day.date_field_count > 0) json_one(day, nullptr, lines);
  for (int i = 0; i < day.count; ++i) json_one(day, &day.records[i], lines);
}
void json_day(const DayRecords& day) { json_days(day, false); }
void json_lines_day(const DayRecords& day) { json_days(day, true); }
void json_begin() { put("["); }
void json_end() { put(any_written ? "\n]\n" : "]\n"); }
void ics_end() { ics_line("END:VCALENDAR"); }

// The writers, one row a format: what starts the document, what writes a
// day, what ends it, and whether it takes every day of the run or only the
// selected ones. The HTML pages (html_pages.cpp) show the whole grid and
// mark the days the filter selects: they take every day (DayRecords::
// selected tells them apart).
struct Writer {
  RecordFormat format;
  void (*begin)();
  void (*day)(const DayRecords& day);
  void (*end)();
  bool every_day;
};
const Writer kWriters[] = {
    {RecordFormat::kIcs, ics_begin, ics_day, ics_end, false},
    {RecordFormat::kCsv, csv_begin, csv_day, nullptr, false},
    {RecordFormat::kJson, json_begin, json_day, json_end, false},
    {RecordFormat::kJsonLines, nullptr, json_lines_day, nullptr, false},
    {RecordFormat::kHtml, html_month_pages_begin, html_pages_day, html_pages_end, true},
    {RecordFormat::kHtmlYear, html_year_pages_begin, html_pages_day, html_pages_end, true},
};
const Writer* writer = nullptr;

void begin_document() {
  if (started) return;
  started = true;
  if (writer != nullptr && writer->begin != nullptr) writer->begin();
}

}  // namespace

void record_format_begin(RecordFormat f, const char* const* keys) {
  format = f;
  record_run = f != RecordFormat::kText;
  writer = nullptr;
  for (const Writer& w : kWriters)
    if (w.format == f) writer = &w;
  csv_key_count = 0;
  for (const char* const* k = keys; k != nullptr && *k != nullptr && csv_key_count < kRecordKeys; ++k) {
    bool seen = false;
    for (int i = 0; i < csv_key_count; ++i) seen = seen || strcmp(csv_keys[i], *k) == 0;
    if (!seen) csv_keys[csv_key_count++] = *k;
  }
  if (f == RecordFormat::kIcs) {
    if (settings.xstamp[0] != '\0') {
      if (!valid_stamp(settings.xstamp)) fatal("xstamp の値が不正です: %s\n", settings.xstamp);
      copy_text(stamp, sizeof stamp, settings.xstamp);
    } else {
      clock_utc_stamp(stamp, sizeof stamp);
    }
  }
}

RecordFormat record_format() { return format; }

void record_format_reset() {
  format = RecordFormat::kText;
  writer = nullptr;
  record_run = false;
  csv_key_count = 0;
  started = ended = any_written = told_years = false;
  kind_count = 0;
  out_len = 0;
  note_listener = nullptr;
  record_day_reset();
}

bool record_writer_takes_every_day() { return writer != nullptr && writer->every_day; }

void record_note_kind(const RecordKind& kind) {
  for (int k = 0; k < kind_count; ++k)
    if (kinds[k] == &kind) return;
  if (kind_count < kDayRecords) kinds[kind_count++] = &kind;
}

void record_write_day(const DayRecords& day) {
  begin_document();
  if (writer != nullptr) writer->day(day);
  flush_out();
}

void record_format_end() {
  if (writer == nullptr || ended) return;
  ended = true;
  begin_document();
  if (writer->end != nullptr) writer->end();
  flush_out();
}

