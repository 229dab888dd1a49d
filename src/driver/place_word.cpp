// The place word: place=NAME chooses the place of the sky columns from the
// places that ship with the program (data/places.tsv), place=LAT,LON[,TZ]
// by its coordinates: decimal degrees (35.6895,139.6917; south and west
// negative) or degrees, minutes and seconds with the hemisphere
// (35°41′N 139°42′E, also with ' and " for the minutes and seconds), and
// an optional civil time less UT in hours (+1, -5, +5:30, UTC+1). A name
// that no place has, and coordinates that do not read, end the program
// with a message that names the word.
#include <cmath>
#include <cstddef>
#include <cstring>

#include "driver/driver.h"
#include "platform/fatal.h"
#include "text/format.h"
#include "text/sjis.h"

namespace {

struct PlaceRow {
  const char* prefecture;
  const char* seat;
  int32_t latitude, longitude;  // millionths of a degree
};
const PlaceRow kPlaces[] = {
#include "driver/places.inc"
};

constexpr int32_t kJapanMinutes = 540;

// Whether the word names the row: its prefecture or seat as written, or
// without a last 都, 道, 府, 県, 市 or 区.
bool names(const char* name, const char* word) {
  if (strcmp(name, word) == 0) return true;
  static const char* const kSuffixes[] = {"都", "道", "府", "県", "市", "区"};
  const size_t n = strlen(name), w = strlen(word);
  for (const char* suffix : kSuffixes) {
    const size_t s = strlen(suffix);
    if (n == w + s && strncmp(name, word, w) == 0 && strcmp(name + w, suffix) == 0) return true;
  }
  return false;
}

bool is_decimal(unsigned char c) { return c >= '0' && c <= '9'; }

// A number with an optional fraction: false without a digit.
bool read_number(const char*& p, double& value) {
  const char* start = p;
  double v = 0;
  while (is_decimal(static_cast<unsigned char>(*p))) v = v * 10 + (*p++ - '0');
  if (*p == '.') {
    ++p;
    double scale = 0.1;
    while (is_decimal(static_cast<unsigned char>(*p))) {
      v += (*p++ - '0') * scale;
      scale /= 10;
    }
  }
  if (p == start || (p == start + 1 && *start == '.')) return false;
  value = v;
  return true;
}

// Skips a mark of degrees (°), minutes (′ or ') or seconds (″ or ").
bool skip_mark(const char*& p, int which) {
  static const char* const kMarks[3][2] = {{"°", "d"}, {"′", "'"}, {"″", "\""}};
  for (const char* mark : kMarks[which]) {
    const size_t n = strlen(mark);
    if (strncmp(p, mark, n) == 0) {
      p += n;
      return true;
    }
  }
  return false;
}

// One angle: [sign] degrees [° [minutes ′ [seconds ″]]] [hemisphere].
// positive and negative are the hemisphere letters (N S or E W).
bool read_angle(const char*& p, char positive, char negative, double limit, double& degrees) {
  int sign = 1;
  const bool signed_value = *p == '+' || *p == '-';
  if (*p == '-') sign = -1;
  if (signed_value) ++p;
  double d = 0, m = 0, s = 0;
  if (!read_number(p, d)) return false;
  if (skip_mark(p, 0)) {
    if (is_decimal(static_cast<unsigned char>(*p))) {
      if (!read_number(p, m) || !skip_mark(p, 1) || m >= 60) return false;
      if (is_decimal(static_cast<unsigned char>(*p))) {
        if (!read_number(p, s) || !skip_mark(p, 2) || s >= 60) return false;
      }
    }
  }
  const char h = static_cast<char>(ascii_upper(static_cast<unsigned char>(*p)));
  if (h == positive || h == negative) {
    if (signed_value) return false;
    if (h == negative) sign = -1;
    ++p;
  }
  degrees = sign * (d + m / 60 + s / 3600);
  return std::fabs(degrees) <= limit;
}

// The civil time less UT: [UTC] sign hours [:minutes], within 14 hours.
bool read_offset(const char*& p, int32_t& minutes) {
  if (strncmp(p, "UTC", 3) == 0) p += 3;
  if (*p != '+' && *p != '-') return false;
  const int sign = *p++ == '-' ? -1 : 1;
  int h = 0, m = 0, digits = 0;
  while (is_decimal(static_cast<unsigned char>(*p)) && digits < 2) h = h * 10 + (*p++ - '0'), ++digits;
  if (digits == 0) return false;
  if (*p == ':') {
    ++p;
    if (!is_decimal(static_cast<unsigned char>(p[0])) || !is_decimal(static_cast<unsigned char>(p[1]))) return false;
    m = (p[0] - '0') * 10 + (p[1] - '0');
    p += 2;
    if (m >= 60) return false;
  }
  minutes = sign * (h * 60 + m);
  return h * 60 + m <= 14 * 60;
}

// Separators between the parts: blanks and one comma.
bool skip_separator(const char*& p) {
  const char* start = p;
  while (*p == ' ') ++p;
  if (*p == ',') ++p;
  while (*p == ' ') ++p;
  return p != start;
}

// Stores into a number of the (packed) settings block at its offset.
void set_int(size_t offset, int32_t value) {
  char* field = reinterpret_cast<char*>(&settings) + offset;
  memcpy(field, &value, sizeof value);
  format_changed(field);
}

void set_place(const char* name, double latitude, double longitude, int32_t minutes, bool with_offset) {
  char cut[kNameSlot];
  copy_text(cut, sizeof cut, name);
  // Coordinates cut at their blank lose it.
  for (size_t n = strlen(cut); n > 0 && cut[n - 1] == ' ';) cut[--n] = '\0';
  store_slot(settings.place, kNameSlot, cut);
  set_int(offsetof(SettingsBlock, plat), static_cast<int32_t>(std::lround(latitude * 1e6)));
  set_int(offsetof(SettingsBlock, plon), static_cast<int32_t>(std::lround(longitude * 1e6)));
  if (with_offset) set_int(offsetof(SettingsBlock, ptz), minutes);
}

}  // namespace

bool is_place_word(const char* word) { return strncmp(word, "place=", 6) == 0 || strncmp(word, "place:", 6) == 0; }

void place_word(const char* word) {
  const char* value = word + 6;
  const unsigned char c = static_cast<unsigned char>(value[0]);
  if (c == '+' || c == '-' || c == '.' || is_decimal(c)) {
    const char* p = value;
    double latitude = 0, longitude = 0;
    int32_t minutes = 0;
    bool with_offset = false;
    bool ok = read_angle(p, 'N', 'S', 90, latitude) && skip_separator(p) && read_angle(p, 'E', 'W', 180, longitude);
    if (ok && *p != '\0') ok = skip_separator(p) && read_offset(p, minutes) && (with_offset = true);
    if (!ok || *p != '\0') fatal("座標が読めません: %s\n", word);
    set_place(value, latitude, longitude, minutes, with_offset);
    return;
  }
  for (const PlaceRow& row : kPlaces) {
    if (value[0] != '\0' && (names(row.prefecture, value) || names(row.seat, value))) {
      set_place(value, row.latitude / 1e6, row.longitude / 1e6, kJapanMinutes, true);
      return;
    }
  }
  fatal("地点が見つかりません: %s\n", word);
}
