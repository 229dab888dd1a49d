// The records of a day: their kinds and fields, the day being shown, the
// notes of its lines, and the plain forms of dates and numbers the writers
// use (record_writers.cpp).
#include "output/records.h"

#include <cstdio>
#include <cstring>

#include "calendar/almanac.h"
#include "platform/fatal.h"
#include "settings/settings.h"
#include "text/sjis.h"

const RecordKind kKindKyureki = {"kyureki", kKindTitleKyureki};
const RecordKind kKindSolarTerm = {"solar_term", kKindTitleSolarTerm};
const RecordKind kKindSeasonalDay = {"seasonal_day", kKindTitleSeasonalDay};
const RecordKind kKindHoliday = {"holiday", kKindTitleHoliday};
const RecordKind kKindWorkingDay = {"working_day", kKindTitleWorkingDay};
const RecordKind kKindNote = {"note", kKindTitleNote};
const RecordKind kKindRekichu = {"rekichu", kKindTitleRekichu};
const RecordKind kKindMoonPhase = {"moon_phase", kKindTitleMoonPhase};
const RecordKind kKindMoonAge = {"moon_age", kKindTitleMoonAge};
const RecordKind kKindSun = {"sun", kKindTitleSun};

void (*note_listener)(const char* note, size_t len) = nullptr;
int record_line_notes = 0;

namespace {

bool told_full = false;
DayRecords today;
bool today_selected = false;
// The notes of the line being processed, until it passes.
constexpr int kLineNotes = 8;
Record line_notes[kLineNotes];

// FNV-1a, 64 bits: a note's text gives the same UID on every machine.
uint64_t fnv(const char* text) {
  uint64_t h = 14695981039346656037u;
  for (const char* p = text; *p; ++p) {
    h ^= static_cast<unsigned char>(*p);
    h *= 1099511628211u;
  }
  return h;
}

}  // namespace

// The decimal digits of v at o, at least width of them (zeros before);
// returns the end, NUL-terminated. Dates and numbers are written by the
// row: this is cheaper than the library's formatting.
char* record_decimal(char* o, int64_t v, int width) {
  if (v < 0) {
    *o++ = '-';
    v = -v;
  }
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (n < width && n < static_cast<int>(sizeof digits)) digits[n++] = '0';
  while (n > 0) *o++ = digits[--n];
  *o = '\0';
  return o;
}

void records_clear(DayRecords& day, DayNumber d) {
  day.day = d;
  day.selected = true;
  day.count = 0;
  day.date_field_count = 0;
}

namespace {
void tell_full() {
  if (told_full) return;
  told_full = true;
  warn("1日の記録は%d件までです\n", kDayRecords);
}
}  // namespace

Record* add_record(DayRecords& day, const RecordKind& kind, const char* name) {
  if (day.count >= kDayRecords) {
    tell_full();
    return nullptr;
  }
  Record& r = day.records[day.count++];
  r.kind = &kind;
  copy_text(r.name, sizeof r.name, name);
  copy_text(r.summary, sizeof r.summary, name);
  r.item[0] = '\0';
  r.minute = kNoTime;
  r.field_count = 0;
  return &r;
}

namespace {
RecordField* next_field(RecordField* fields, int& count, int cap, const char* key, FieldType type) {
  // A key already there (a column twice in the layout) is kept once.
  for (int i = 0; i < count; ++i)
    if (strcmp(fields[i].key, key) == 0) return nullptr;
  if (count >= cap) {
    tell_full();
    return nullptr;
  }
  RecordField& f = fields[count++];
  f.key = key;
  f.type = type;
  f.number = 0;
  f.text[0] = '\0';
  return &f;
}
}  // namespace

void add_text_field(Record* r, const char* key, const char* text) {
  if (r == nullptr) return;
  if (RecordField* f = next_field(r->fields, r->field_count, kRecordFields, key, FieldType::kText))
    copy_text(f->text, sizeof f->text, text);
}
void add_number_field(Record* r, const char* key, int32_t value) {
  if (r == nullptr) return;
  if (RecordField* f = next_field(r->fields, r->field_count, kRecordFields, key, FieldType::kNumber))
    f->number = value;
}
void add_bool_field(Record* r, const char* key, bool value) {
  if (r == nullptr) return;
  if (RecordField* f = next_field(r->fields, r->field_count, kRecordFields, key, FieldType::kBool))
    f->number = value ? 1 : 0;
}
void add_date_text(DayRecords& day, const char* key, const char* text) {
  if (RecordField* f = next_field(day.date_fields, day.date_field_count, kDateFields, key, FieldType::kText))
    copy_text(f->text, sizeof f->text, text);
}
void add_date_number(DayRecords& day, const char* key, int32_t value) {
  if (RecordField* f = next_field(day.date_fields, day.date_field_count, kDateFields, key, FieldType::kNumber))
    f->number = value;
}

void add_date_bool(DayRecords& day, const char* key, bool value) {
  if (RecordField* f = next_field(day.date_fields, day.date_field_count, kDateFields, key, FieldType::kBool))
    f->number = value ? 1 : 0;
}

bool valid_stamp(const char* s) {
  if (strlen(s) != 16 || s[8] != 'T' || s[15] != 'Z') return false;
  int v[6] = {};
  static const int kAt[6] = {0, 4, 6, 9, 11, 13};
  static const int kLen[6] = {4, 2, 2, 2, 2, 2};
  for (int k = 0; k < 6; ++k) {
    for (int i = 0; i < kLen[k]; ++i) {
      const char c = s[kAt[k] + i];
      if (c < '0' || c > '9') return false;
      v[k] = v[k] * 10 + (c - '0');
    }
  }
  if (v[1] < 1 || v[1] > 12 || v[2] < 1 || v[3] > 23 || v[4] > 59 || v[5] > 60) return false;
  // The day must exist in the month.
  return v[2] <= gregorian_day(v[0] + (v[1] == 12 ? 1 : 0), v[1] == 12 ? 1 : v[1] + 1, 1) - gregorian_day(v[0], v[1], 1);
}

void iso_date(char* out, size_t cap, DayNumber day) {
  int32_t y;
  int m, d;
  gregorian_date(day, y, m, d);
  // "+10000-01-01" and "-0001-12-31": the sign and at least four digits.
  if (cap < 20) {
    if (cap > 0) out[0] = '\0';
    return;
  }
  char* o = out;
  if (y > 9999) *o++ = '+';
  o = record_decimal(o, y, 4);
  *o++ = '-';
  o = record_decimal(o, m, 2);
  *o++ = '-';
  record_decimal(o, d, 2);
}

// -- The day being shown -----------------------------------------------------------

DayRecords& day_records() { return today; }

void record_day_reset() {
  told_full = false;
  records_clear(today, 0);
  today_selected = false;
  record_line_notes = 0;
}

void record_day_begin(DayNumber day) {
  records_clear(today, day);
  today_selected = false;
}

namespace {
bool has_note(const Record* records, int count, const char* item) {
  for (int i = 0; i < count; ++i)
    if (records[i].kind == &kKindNote && strcmp(records[i].item, item) == 0) return true;
  return false;
}
}  // namespace

void record_line_passed() {
  today_selected = true;
  // The same note on another line of the day is the same record.
  for (int i = 0; i < record_line_notes; ++i) {
    if (has_note(today.records, today.count, line_notes[i].item)) continue;
    if (Record* r = add_record(today, kKindNote, line_notes[i].name)) copy_text(r->item, sizeof r->item, line_notes[i].item);
  }
  record_line_notes = 0;
}

bool record_day_end() {
  const bool selected = today_selected;
  // A column twice in the layout says the same twice: kept once.
  int kept = 0;
  for (int i = 0; i < today.count; ++i) {
    bool seen = false;
    for (int j = 0; j < kept && !seen; ++j)
      seen = today.records[j].kind == today.records[i].kind && strcmp(today.records[j].item, today.records[i].item) == 0;
    if (!seen) {
      if (kept != i) today.records[kept] = today.records[i];
      ++kept;
    }
  }
  today.count = kept;
  today.selected = selected;
  const bool says_something = today.count > 0 || today.date_field_count > 0;
  if (record_writer_takes_every_day() || (selected && says_something)) record_write_day(today);
  today_selected = false;
  return selected;
}

void record_note(const char* note, size_t len) {
  char text[kRecordNameSize];
  // The note without the blanks around it; a note of blanks says nothing.
  while (len > 0 && *note == ' ') {
    ++note;
    --len;
  }
  copy_text(text, sizeof text, note, len);
  size_t n = strlen(text);
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\n')) text[--n] = '\0';
  if (text[0] == '\0') return;
  char item[24];
  snprintf(item, sizeof item, "note-%016llx", static_cast<unsigned long long>(fnv(text)));
  if (has_note(line_notes, record_line_notes, item)) return;
  if (record_line_notes >= kLineNotes) {
    tell_full();
    return;
  }
  Record& r = line_notes[record_line_notes++];
  r.kind = &kKindNote;
  copy_text(r.name, sizeof r.name, text);
  copy_text(r.item, sizeof r.item, item);
}
