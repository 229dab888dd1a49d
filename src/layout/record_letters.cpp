// The layout letters of the record formats: for each letter whose column
// has records, the function that fills them (src/output/record_columns.cpp),
// the keys of the fields it can give (the CSV header) and the kinds of its
// records (the iCalendar's name). A letter not in the table gives no
// records; its column's text still takes part in the filter.
#include "layout/record_letters.h"

#include <cstring>

#include "layout/layout.h"
#include "layout/layout_text.h"
#include "output/output.h"
#include "text/sjis.h"

namespace {

// These wrappers give the range rules the one signature the table's in_range field takes. The
// letter must arrive as written, since its case decides whether the range applies: 'K' and 'k' can
// differ on the same day.
bool kyureki_in_range(int letter, DayNumber day) { return kyureki_shown(letter, day); }
bool maya_in_range(int letter, DayNumber day) {
  return in_range(day, letter, settings.mepoch[kMayaFirstDay], settings.mepoch[kMayaLastDay]) != 0;
}
bool count_in_range(int letter, DayNumber day) { return in_range(day, letter, settings.bv, settings.Bv) != 0; }
bool era_in_range(int letter, DayNumber day) { return era_shown(letter, day); }

// Each key list ends with nullptr, which is where collect stops; a list without it would be read
// past its end.
const char* const kKyurekiKeys[] = {"lunar_year", "lunar_month", "leap", "lunar_day", "rokuyo", nullptr};
const char* const kTermKeys[] = {"longitude", "term_day", nullptr};
const char* const kRekichuKeys[] = {"choku", "senjitsu", nullptr};
const char* const kMoonKeys[] = {"moon_age", nullptr};
const char* const kSunKeys[] = {"sunrise", "transit", "sunset", "place", nullptr};
// An empty list rather than a null pointer, because collect reads the first element without
// testing the list itself.
const char* const kNoKeys[] = {nullptr};
const char* const kDayNumberKeys[] = {"jdn", "day_stem_branch", nullptr};
const char* const kFrenchKeys[] = {"french", nullptr};
const char* const kGregorianKeys[] = {"gregorian", nullptr};
const char* const kSeasonWeekKeys[] = {"season_week", nullptr};
const char* const kIslamicKeys[] = {"islamic", nullptr};
const char* const kJulianKeys[] = {"julian", nullptr};
const char* const kMayaKeys[] = {"maya", "tzolkin", "haab", nullptr};
const char* const kDayCountKeys[] = {"day_count", nullptr};
const char* const kDifferenceKeys[] = {"difference_of", "difference", nullptr};
const char* const kDaishoKeys[] = {"daisho", "lunar_year_days", nullptr};
const char* const kUnixKeys[] = {"unix_time", "zone", nullptr};
// Shared by 'N' and 'W'. collect does not drop repeats, so a text with both letters passes these
// five keys on twice.
const char* const kEraKeys[] = {"era", "era_year", "era_month", "era_leap", "era_day", nullptr};

const RecordKind* const kKyurekiKinds[] = {&kKindKyureki, nullptr};
const RecordKind* const kTermKinds[] = {&kKindSolarTerm, &kKindSeasonalDay, nullptr};
const RecordKind* const kHolidayKinds[] = {&kKindHoliday, nullptr};
const RecordKind* const kRekichuKinds[] = {&kKindRekichu, nullptr};
const RecordKind* const kMoonKinds[] = {&kKindMoonPhase, &kKindMoonAge, nullptr};
const RecordKind* const kSunKinds[] = {&kKindSun, nullptr};
const RecordKind* const kNoKinds[] = {nullptr};

// Letters in upper case; the fill function gets the letter as written.
const RecordLetter kRecordLetters[] = {
    {'K', kKyurekiKeys, kKyurekiKinds, kyureki_in_range, kyureki_records},
    {'S', kTermKeys, kTermKinds, nullptr, solar_terms_records},
    {'Y', kNoKeys, kHolidayKinds, nullptr, holiday_records},
    {'C', kRekichuKeys, kRekichuKinds, nullptr, rekichu_records},
    {'L', kMoonKeys, kMoonKinds, nullptr, moon_records},
    {'E', kSunKeys, kSunKinds, nullptr, sun_records},
    {'D', kDayNumberKeys, kNoKinds, nullptr, day_number_fields},
    {'F', kFrenchKeys, kNoKinds, nullptr, solar_date_fields},
    {'G', kGregorianKeys, kNoKinds, nullptr, solar_date_fields},
    {'H', kSeasonWeekKeys, kNoKinds, nullptr, solar_date_fields},
    {'I', kIslamicKeys, kNoKinds, nullptr, solar_date_fields},
    {'J', kJulianKeys, kNoKinds, nullptr, solar_date_fields},
    {'M', kMayaKeys, kNoKinds, maya_in_range, maya_fields},
    {'B', kDayCountKeys, kNoKinds, count_in_range, day_count_fields},
    {'N', kEraKeys, kNoKinds, era_in_range, era_fields},
    {'W', kEraKeys, kNoKinds, era_in_range, era_fields},
    {'R', kDifferenceKeys, kNoKinds, nullptr, difference_fields},
    {'@', kDaishoKeys, kNoKinds, nullptr, daisho_fields},
    {'U', kUnixKeys, kNoKinds, nullptr, unix_fields},
};

}  // namespace

// Looks a letter up in either case: 'k' is folded to 'K' and finds its entry. Letters without one,
// such as 'A', give nullptr, which callers must test for.
const RecordLetter* record_letter(int letter) {
  const int upper = ascii_upper(letter);
  for (const RecordLetter& r : kRecordLetters)
    if (r.letter == upper) return &r;
  return nullptr;
}

// Visits letters in text order, once per occurrence, so a repeated letter is visited again. The
// reader also reports the mode switches '(', ')', '[' and ']' as letters; the test here drops
// them. Digits after a letter are skipped by the reader: "K3" gives one visit with 'K'.
void for_each_layout_letter(const char* text, void (*visit)(int letter, void* data), void* data) {
  for (LayoutReader r(text); r.next();) {
    if (r.piece == LayoutPiece::kLetter && (is_letter(r.byte()) || r.byte() == '@')) visit(r.byte(), data);
  }
}

namespace {

struct Collect {
  // One slot more than kRecordKeys, so that the closing nullptr fits even when the list is full.
  const char* keys[kRecordKeys + 1];
  int count;
};

void collect(int letter, void* data) {
  Collect& c = *static_cast<Collect*>(data);
  const RecordLetter* r = record_letter(letter);
  if (r == nullptr) return;
  // Kinds are noted before the key limit is applied, so a full key list does not keep a letter's
  // kinds from being noted.
  for (const RecordKind* const* k = r->kinds; *k != nullptr; ++k) record_note_kind(**k);
  for (const char* const* k = r->keys; *k != nullptr && c.count < kRecordKeys; ++k) c.keys[c.count++] = *k;
}

// Here data points to the day, where collect gets its key list. An entry with a null in_range has
// its fill function called on every day, whatever the letter's case.
void fill(int letter, void* data) {
  const RecordLetter* r = record_letter(letter);
  if (r == nullptr) return;
  const DayNumber day = *static_cast<DayNumber*>(data);
  if (r->in_range != nullptr && !r->in_range(letter, day)) return;
  r->fill(letter, day, day_records());
}

}  // namespace

// Gathers keys and kinds from the whole text first, because record_format_begin takes the finished
// key list. For "KG" that is the five lunar keys, then "gregorian", then nullptr.
void records_begin(RecordFormat format, const char* day_text) {
  Collect c = {};
  for_each_layout_letter(day_text, collect, &c);
  if (settings.comment[0] != '\0') record_note_kind(kKindNote);
  c.keys[c.count] = nullptr;
  record_format_begin(format, c.keys);
  note_listener = record_note;
}

void records_fill_day(const char* day_text, DayNumber day) {
  // The day is begun before any letter is visited, since fill adds to what day_records() returns.
  record_day_begin(day);
  for_each_layout_letter(day_text, fill, &day);
}
