// The 旧暦 column (layout letter K): the lunisolar date of the day with its
// 六曜, from the year table up to its end and from the computed calendar
// before and after it. The leap month is shown as the era column shows it:
// the month symbol of wmsym and, when the lunisolar flags ask for month
// names, the name with the leap prefix.
#include <cstring>

#include "lunisolar/computed.h"
#include "output/output.h"

namespace {

// Appends src to the field, cut at the field's end.
void append(char* field, size_t& len, const char* src) {
  while (*src != '\0' && len + 1 < kField) field[len++] = *src++;
  field[len] = '\0';
}

}  // namespace

void kyureki_texts(const LunisolarDate& date, KyurekiTexts& out) {
  const int m = date.month < 0 ? -date.month : date.month;
  memset(out.symbol, 0, sizeof out.symbol);
  const size_t k = static_cast<size_t>(date.month + 12);
  if (k * 3 + 3 <= strnlen(settings.wmsym, kTextSlot - 1)) memcpy(out.symbol, settings.wmsym + 3 * k, 3);

  memset(out.name, 0, sizeof out.name);
  if ((settings.lunisolar_flags & 4) != 0 && m >= 1 && m <= 12) {
    size_t len = 0;
    append(out.name, len, date.month < 0 ? settings.dfmt[kLeapMonthPrefix] : settings.dfmt[kMonthPrefix]);
    append(out.name, len, settings.wam[m - 1]);
    append(out.name, len, " ");
    while (len < 10) out.name[len++] = ' ';
    out.name[len] = '\0';
  }
  out.rokuyo = settings.rokuyo[rokuyo_index(date.month, date.mday)];
}

LineModel kyureki_line(const LunisolarDate& date, const KyurekiTexts& t) {
  const bool long_form = column_modes.per_line != 0;
  return line_model_with_fields({1, 3}, settings.kfmt[long_form ? kKyurekiLong : kKyurekiShort],
                                long_form ? static_cast<const char*>(settings.kname) : " K ", date.year, t.symbol,
                                date.mday, t.name, t.rokuyo);
}

std::optional<int32_t> kyureki_column(DayNumber day, RepeatStep step) {
  LunisolarDate date;
  if (!kyureki_date(day, date)) return std::nullopt;
  if (paging.unit != 0) track_page_key(date.year, date.month, static_cast<int16_t>(date.mday * 256));
  KyurekiTexts t;
  kyureki_texts(date, t);
  print_line_model(kyureki_line(date, t));
  int32_t days = 0;
  if (step.unit == 'D' || !kyureki_step(day, date, step, days)) return std::nullopt;
  return days;
}
