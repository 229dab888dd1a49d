// The date line of a calendar column: title, year, month symbol, day of the
// month and up to four almanac annotation fields (year, month, day and
// comment), chosen by the calendar's annotation flags.
#include <cstdlib>
#include <cstring>

#include "calendar/calendar.h"
#include "calendar/wrap.h"
#include "input/input.h"
#include "output/output.h"

namespace {

constexpr int16_t kLunisolarIndex = 5;

// Annotation flag bits.
constexpr uint32_t kComment = 1u << 0;
constexpr uint32_t kDayCycle = 1u << 1;
constexpr uint32_t kMonthName = 1u << 2;
constexpr uint32_t kYearCycle = 1u << 3;
constexpr uint32_t kWeekday = 1u << 7;
constexpr uint32_t kMonthStar = 1u << 8;
constexpr uint32_t kYearStar = 1u << 9;
constexpr uint32_t kYearStarVariant = 1u << 10;
constexpr uint32_t kDayMansion = 1u << 12;
constexpr uint32_t kMonthMansion = 1u << 13;
constexpr uint32_t kYearMansion = 1u << 14;
constexpr uint32_t kDayMansion27 = 1u << 15;
constexpr uint32_t kYearDayCount = 1u << 18;
constexpr uint32_t kWeekdayFamily = 1u << 19;

enum Field { kYearField, kMonthField, kDayField, kCommentField };

// Order of the four fields, by bits 4 to 6 of the flags.
constexpr uint8_t kFieldOrder[8][4] = {
    {kYearField, kMonthField, kDayField, kCommentField},
    {kYearField, kDayField, kMonthField, kCommentField},
    {kMonthField, kDayField, kYearField, kCommentField},
    {kDayField, kMonthField, kYearField, kCommentField},
    {kCommentField, kYearField, kMonthField, kDayField},
    {kCommentField, kYearField, kDayField, kMonthField},
    {kCommentField, kMonthField, kDayField, kYearField},
    {kCommentField, kDayField, kMonthField, kYearField},
};

// 27-mansion number of the first day of month m (1 to 12) in row r (0 to
// 3), at index r * 12 + m; index 0 is never used.
// clang-format off
constexpr int8_t kMansionStart[49] = {
    0,
    11, 13, 15, 17, 19, 21, 24, 0,  2,  4,  7,  9,
    14, 16, 18, 23, 22, 24, 0,  3,  5,  7,  8,  12,
    14, 16, 18, 20, 22, 24, 0,  3,  5,  7,  10, 12,
    12, 14, 16, 18, 19, 21, 24, 0,  2,  5,  8,  10,
};
// clang-format on

// The three-byte month symbol at entry k of a symbol string of size bytes;
// empty when the entry lies outside the string.
void month_symbol(char* out, const char* symbols, size_t size, int32_t k) {
  out[0] = '\0';
  if (k < 0 || static_cast<size_t>(k) * 3 + 3 > size - 1) return;
  copy_text(out, 4, symbols + 3 * k, 3);
}

// Month name of month m in the month-name table of the calendar index, or
// nullptr when the table has no slot for it.
const char* month_name(int16_t index, int m) {
  if (index == kLunisolarIndex) return m >= 1 && m <= 12 ? settings.wam[m - 1] : nullptr;
  return m >= 0 && m < 15 ? settings.calendars[index].names[m] : nullptr;
}

}  // namespace

bool date_line_text(DateLine& line, int16_t index, const char* title, DayNumber day, int32_t year,
                    int16_t month, int16_t mday, int16_t extra, int32_t annotation_year, uint32_t flags) {
  line.format = nullptr;
  if (index < 0 || index > kLunisolarIndex) return false;
  const int64_t J = day;
  const int64_t A = annotation_year;
  int m = month;
  int d = mday;
  const int x = extra;
  const uint32_t N = (flags >> 20) & 0xF;
  const uint32_t Y0 = flags >> 24;

  // Title: group '.' name ',' comment.
  char* const t1_text = line.t1_text;
  char* const t2 = line.t2;
  char comment[kField];
  t2[0] = comment[0] = '\0';
  // The group, used in place when the title is all group and fits.
  const char* t1 = t1_text;
  const char* dot = sjis_strchr(title, '.');
  if (dot == nullptr) {
    size_t title_len = 0;
    while (title_len < kField && title[title_len] != '\0') ++title_len;
    if (title_len < kField) {
      t1 = title;
    } else {
      copy_text(t1_text, kField, title);
    }
  } else {
    copy_text(t1_text, kField, title, static_cast<size_t>(dot - title));
    const char* name = dot + 1;
    const char* comma = sjis_strchr(name, ',');
    if (comma == nullptr) {
      copy_text(t2, kField, name);
    } else {
      copy_text(t2, kField, name, static_cast<size_t>(comma - name));
      copy_text(comment, sizeof comment, comma + 1);
    }
  }

  // Format: title columns, compact form, or the per-line rows by title shape.
  const char* format;
  if (!column_modes.title_columns) {
    format = settings.dfmt[kLineNoTitleColumns];
  } else if (!column_modes.per_line) {
    format = settings.dfmt[kLineCompact];
    if (t2[0] != '\0') {
      copy_text(t1_text, kField, t2, kField);
      t1 = t1_text;
      t2[0] = '\0';
    }
  } else if (t2[0] == '\0') {
    format = settings.dfmt[kLineNoName];
  } else if (strlen(t1) <= 4) {
    format = settings.dfmt[kLineShortGroup];
  } else {
    format = settings.dfmt[kLineLongGroup];
  }

  auto& fields = line.fields;
  for (auto& f : fields) f[0] = '\0';
  if ((flags & kComment) != 0) copy_text(fields[kCommentField], kField, comment, sizeof comment);

  const size_t t2_len = t2[0] == '\0' ? 0 : strlen(t2);
  if (t2_len > 0 && t2[t2_len - 1] != ')') append_text(t2, kField, " ");

  // The nine star of the day turns at the half year.
  if (N == 9 && d == 4 && x > 30) {
    d = 0;
    m = 3 - m;
    if (m == 1) year = cal::wrap(int64_t{year} + 1);
  }
  const int am = std::abs(m);

  char* yf = fields[kYearField];
  if ((flags & kYearDayCount) != 0) day_count_text(yf, kField, settings.bv, annotation_year);
  if ((flags & kYearCycle) != 0) {
    const int32_t shift = static_cast<int32_t>(Y0);
    append_stem_branch(yf, kField, cycles::year_stem(shift).position(annotation_year),
                       cycles::year_branch(shift).position(annotation_year));
  }
  if ((flags & kYearStar) != 0)
    append_cycle_name(yf, kField, settings.kusei,
                      cycles::year_star((flags & kYearStarVariant) != 0).position(annotation_year), 9);
  if ((flags & kYearMansion) != 0)
    append_cycle_name(yf, kField, settings.shuku, cycles::kYearMansion.position(annotation_year), 28);
  // The month count of the month cycles: 12 * year + month. The stars need
  // it only modulo 9, where twelve months are three.
  const int32_t month_count = cal::wrap(12 * A + am);

  char* mf = fields[kMonthField];
  if ((flags & kMonthName) != 0) {
    if ((flags & kYearCycle) != 0) {
      append_stem_branch(mf, kField, cycles::kMonthStem.position(month_count),
                         cycles::kMonthBranch.position(month_count));
    } else {
      append_text(mf, kField, m <= 0 ? settings.dfmt[kLeapMonthPrefix] : settings.dfmt[kMonthPrefix]);
      // A month without a slot in the table shows an empty name.
      const char* name = month_name(index, am);
      append_text(mf, kField, name != nullptr ? name : "");
      append_text(mf, kField, " ");
      // Padded with blanks to ten bytes.
      size_t len = 0;
      while (len < 10 && mf[len] != '\0') ++len;
      if (len < 10) {
        while (len < 10) mf[len++] = ' ';
        mf[len] = '\0';
      }
    }
  }
  if ((flags & kMonthStar) != 0)
    append_cycle_name(mf, kField, settings.kusei, cycles::kMonthStar.position(cal::wrap(3 * A + am)), 9);
  if ((flags & kMonthMansion) != 0)
    append_cycle_name(mf, kField, settings.shuku, cycles::kMonthMansion.position(month_count), 28);

  char* df = fields[kDayField];
  if ((flags & kDayCycle) != 0) append_day_stem_branch(df, kField, day);
  // Items that read the calendar's record exist for the solar calendars
  // only; the lunisolar line has no record and shows nothing for them.
  const SolarCalendar* rec = index < kLunisolarIndex ? &settings.calendars[index] : nullptr;
  if ((flags & kWeekday) != 0) {
    if ((flags & kWeekdayFamily) == 0) {
      append_cycle_name(df, kField, settings.you + 1, cycles::kWeekday.position(cal::wrap(J - N)), 7);
    } else if (N == 7 && rec != nullptr) {
      // Fixed weekday per month: the top byte of the month's length word.
      const int32_t r =
          floor_divmod(cal::wrap(int64_t{m} - 1 - rec->month_offset()), rec->months_per_year()).rem;
      const int8_t g =
          r <= 12 ? static_cast<int8_t>(static_cast<uint32_t>(rec->month_length_word(r)) >> 24) : 0;
      const int32_t slot = g == 0 ? 0 : 1 + floor_divmod(d + g + 5, 7).rem;
      append_cycle_name(df, kField, settings.you, slot, 1);
    } else if ((N == 9 || N == 10) && rec != nullptr) {
      const int16_t D = static_cast<int16_t>(
          static_cast<uint32_t>(static_cast<int64_t>(d - 1) * rec->unit_word() + x));
      append_cycle_name(df, kField, settings.kusei, m % 2 != 0 ? D - 1 : 9 - D, 9);
    }
  }
  // Months past 12 (the complementary days of the French Republican
  // calendar) read on into the next rows of the table; an entry outside it
  // (month 0) shows no 27-mansion name.
  const uint32_t mansion_row = m > 0 ? 0 : (flags >> 16) & 3;
  const int64_t mansion_entry = int64_t{mansion_row} * 12 + am;
  if ((flags & kDayMansion27) != 0 && mansion_entry >= 1 && mansion_entry <= 48) {
    int32_t t = floor_divmod(kMansionStart[mansion_entry] + d - 1, 27).rem;
    if (t > 7) t += 1;  // the count of 27 skips the eighth mansion
    append_cycle_name(df, kField, settings.shuku, t, 1);
  }
  if ((flags & kDayMansion) != 0) append_cycle_name(df, kField, settings.shuku, cycles::kDayMansion.position(day), 28);

  line.page_month = static_cast<int16_t>(m);
  line.page_day = date_page_day(d, x);

  const int count = static_cast<int8_t>(settings.uv);
  const uint8_t* order = kFieldOrder[(flags >> 4) & 7];
  for (int i = 0; i < 4; ++i) line.shown[i] = i < count ? fields[order[i]] : "";

  if (index == kLunisolarIndex || m <= 0) {
    month_symbol(line.symbol, settings.wmsym, sizeof settings.wmsym, m + 12);
  } else {
    month_symbol(line.symbol, settings.calendars[index].month_labels, kFormatSlot, m - 1);
  }
  line.format = format;
  line.t1 = t1;
  line.year = year;
  line.mday = static_cast<int16_t>(d);
  return true;
}

void date_line_args(const DateLine& line, FmtArg (&args)[kDateLineArgs]) {
  args[0] = fmt_arg(line.t1);
  args[1] = fmt_arg(line.t2);
  args[2] = fmt_arg(line.year);
  args[3] = fmt_arg(line.symbol);
  args[4] = fmt_arg(line.mday);
  for (int i = 0; i < 4; ++i) args[5 + i] = fmt_arg(line.shown[i]);
}

LineModel date_line_model(const DateLine& line) {
  LineModel m;
  m.format = line.format;
  static_assert(LineModel::kArgs == kDateLineArgs);
  date_line_args(line, m.args);
  m.count = kDateLineArgs;
  m.field[0] = 2;
  m.field[1] = kDateLineDay;
  m.fields = 2;
  return m;
}

void print_date_line(const DateLine& line, int32_t annotation_year) {
  if (line.format == nullptr) return;
  track_page(annotation_year, line.page_month, line.page_day);
  print_line_model(date_line_model(line));
}

void format_date_line(int16_t index, const char* title, DayNumber day, int32_t year, int16_t month,
                      int16_t mday, int16_t extra, int32_t annotation_year, uint32_t flags) {
  DateLine line;
  date_line_text(line, index, title, day, year, month, mday, extra, annotation_year, flags);
  print_date_line(line, annotation_year);
}
