// The 暦注 column (layout letter C): the 十二直 and the 選日 of the day, from
// its 干支, the 節月 of the almanac year (the S column's record, so the
// 節 day is its JST date) and its 旧暦. C prints on every day of the
// almanac's years, c only on days with a 選日; outside those years the
// column prints nothing.
#include "calendar/almanac/almanac.h"
#include "lunisolar/computed.h"
#include "output/output.h"
#include "platform/fatal.h"

namespace {

void outside_years() {
  static bool told = false;
  if (told) return;
  told = true;
  warn("暦注は %d 年から %d 年までです\n", kAlmanacFirstYear, kAlmanacLastYear);
}

void append(char* out, size_t cap, size_t& len, const char* src) {
  while (*src != '\0' && len + 1 < cap) out[len++] = *src++;
  out[len] = '\0';
}

}  // namespace

bool rekichu_of(DayNumber day, RekichuOfDay& out) {
  const AlmanacYear* a = almanac_year_of(day);
  if (a == nullptr) return false;
  const int e = a->term[day - a->first];
  rekichu::Day d;
  d.sexagenary = rekichu::day_sexagenary(day);
  d.month_branch = rekichu::setsu_month_branch(e == 0 ? kTerms - 1 : e - 1);
  LunisolarDate lunar;
  if (kyureki_date(day, lunar)) {
    d.lunar_month = lunar.month < 0 ? -lunar.month : lunar.month;
    d.lunar_day = lunar.mday;
  } else {
    d.lunar_month = 0;
    d.lunar_day = 0;
  }
  d.doyo = in_doyo(a->sun, day);
  out.choku = rekichu::junichoku(rekichu::branch_of(d.sexagenary), d.month_branch);
  out.senjitsu = rekichu::senjitsu(d, static_cast<uint32_t>(settings.cv) & rekichu::kReadings);
  return true;
}

void rekichu_text(const RekichuOfDay& r, char* out, size_t cap) {
  size_t len = 0;
  out[0] = '\0';
  append(out, cap, len, settings.choku[r.choku]);
  for (int k = 0; k < rekichu::kSenjitsuCount; ++k) {
    if ((r.senjitsu >> k & 1u) == 0) continue;
    append(out, cap, len, " ");
    append(out, cap, len, settings.senjitsu[k]);
  }
}

void rekichu_column(int letter, DayNumber day) {
  RekichuOfDay r;
  if (!rekichu_of(day, r)) return outside_years();
  if (!rekichu_shown(letter, r)) return;
  char text[kRekichuText];
  rekichu_text(r, text, sizeof text);
  print_line_model(rekichu_line(text));
}

LineModel rekichu_line(const char* text) {
  return line_model(settings.rekifmt[column_modes.per_line ? kRekichuLong : kRekichuShort], text);
}
