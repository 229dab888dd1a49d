// The pages of --format=html: one self-contained HTML5 document (no script,
// no reference to anything outside it, its style sheet inline), with a
// month page for every month the run touches, or with --format=html-year a
// page of twelve small months for every year it touches.
//
// A month page is a wall calendar: the grid of the month's weeks in the
// order of the month form (the week begins on the weekday whose name the
// first weekday pattern of `formt` matches), each day of the month a cell
// with its number and, under it, the texts its records give in a compact
// form; the days of the neighbouring months dimmed. Sundays and national
// holidays are red, Saturdays blue, today is marked, and when a filter is
// given the days it selects are marked as well (the grid stays whole).
// The print style sheet puts one page on one A4 landscape sheet and never
// cuts a week row.
//
// The writer takes every day of the run (DayRecords::selected says whether
// the filter passed it) and keeps the cells of the page being built; the
// page is written when a day of another month (or year) comes, and at the
// end. All texts come from the settings and the records (Shift-JIS) and are
// written as escaped UTF-8.
#include "output/html_pages.h"
#include "output/html_document.h"

#include <cstring>

#include "calendar/almanac/almanac.h"
#include "output/output.h"
#include "platform/fatal.h"
#include "platform/platform.h"
#include "text/format.h"
#include "text/sjis.h"

namespace {

using namespace html_document;

// -- The days -------------------------------------------------------------------

// The grid's days are counted in 64 bits: the weeks around a month at the
// ends of the day numbers reach past them (those cells stay empty).
using GridDay = int64_t;
bool drawable(GridDay d) { return d > kNone && d < kPlusInf; }

// Sunday 0 ... Saturday 6 (day 0 of the count was a Monday).
int weekday_of(GridDay day) { return static_cast<int>(((day + 1) % 7 + 7) % 7); }

// The weekday the grid's week begins on: the first whose English name the
// month form's first weekday pattern matches (Sunday when none does).
int week_start() {
  for (int w = 0; w < 7; ++w) {
    char name[5] = {};
    memcpy(name, settings.dow + 4 * w, 4);
    if (settings.formt[0][0] != '\0' && match_pattern(name, settings.formt[0]) == 1) return w;
  }
  return 0;
}

bool leap_year(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int month_length(int32_t year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap_year(year) ? 29 : kDays[month - 1];
}
DayNumber clamped(GridDay d) {
  return static_cast<DayNumber>(d <= kNone ? kNone + 1 : d >= kPlusInf ? kPlusInf - 1 : d);
}

DayNumber clock_today() {
  if (settings.htoday != kNone) return settings.htoday;
  const ClockDate c = clock_date();
  return gregorian_day(c.year, c.month, c.day);
}
// Today, read once when the document begins.
DayNumber today = kNone;

// The filter selects days only when one is given: without it every day
// passes, and none is marked.
bool filter_given() { return line_filter.pattern[0] != '\0' || line_filter.sense != 1; }

HolidayYear holidays;
// The holiday name slot + 1 of a day, 0 for none (outside the almanac's
// years as well).
int holiday_of(DayNumber day) {
  if (!holiday_year_for(day, holidays)) return 0;
  return holidays.name[day - holidays.first];
}

// The era and its year of a day as the title shows them ("令和9年", "令和元年"),
// into out; empty outside the era lists.
void era_text(DayNumber day, char* out, size_t cap) {
  out[0] = '\0';
  char era[kRecordText];
  int32_t year = 0;
  if (!era_of_day(day, era, sizeof era, year)) return;
  if (year == 1) {
    format_text(out, cap, settings.hfmt[kHtmlEraFirstYear], era);
  } else {
    format_text(out, cap, settings.hfmt[kHtmlEraYear], era, static_cast<long>(year));
  }
}

// The era part of the title of the days first to last: the era of the first
// day, and of the last when it differs ("平成31年・令和元年").
void era_span(DayNumber first, DayNumber last, char* out, size_t cap) {
  era_text(first, out, cap);
  char end[kRecordText];
  era_text(last, end, sizeof end);
  if (end[0] != '\0' && strcmp(end, out) != 0) {
    if (out[0] != '\0') append_text(out, cap, "\x81\x45");  // "・"
    append_text(out, cap, end);
  }
}

// -- The document -------------------------------------------------------------

bool year_pages = false;
bool told_cell = false;

// The cells of the page being built: for each day of the month whether the
// run showed it, whether the filter selected it, and its texts (escaped
// UTF-8 markup, whole elements only).
constexpr size_t kCellText = 4096;
struct Cell {
  bool shown;
  bool selected;
  size_t len;
  char text[kCellText];
};
struct Page {
  bool open;
  int32_t year;
  int month;  // of a month page; 0 for a year page
  GridDay first;  // the first day of the month, or of the year
  Cell cells[31];
  // Year pages: the shown and selected days of each month.
  bool shown[12][31];
  bool selected[12][31];
};
Page page;

void cell_append(Cell& cell, const char* cls, const char* text_sjis) {
  if (text_sjis[0] == '\0') return;
  static char esc[kEscaped];
  escaped(text_sjis, esc);
  static const char kOpen[] = "<div class=\"t ";
  static const char kMiddle[] = "\">";
  static const char kClose[] = "</div>";
  const size_t need = strlen(kOpen) + strlen(cls) + strlen(kMiddle) + strlen(esc) + strlen(kClose);
  if (cell.len + need + 1 > kCellText) {
    if (!told_cell) {
      told_cell = true;
      warn("日の欄は%dバイトまでです\n", static_cast<int>(kCellText));
    }
    return;
  }
  char* o = cell.text + cell.len;
  for (const char* piece : {kOpen, cls, kMiddle, static_cast<const char*>(esc), kClose}) {
    const size_t n = strlen(piece);
    memcpy(o, piece, n);
    o += n;
  }
  *o = '\0';
  cell.len = static_cast<size_t>(o - cell.text);
}

const RecordField* field(const Record& r, const char* key) {
  for (int i = 0; i < r.field_count; ++i)
    if (strcmp(r.fields[i].key, key) == 0) return &r.fields[i];
  return nullptr;
}
int32_t number_field(const Record& r, const char* key) {
  const RecordField* f = field(r, key);
  return f != nullptr ? f->number : 0;
}

// What a record shows in a day cell, by its kind: one function a kind. A
// kind not in the table shows its name.
void kyureki_cell(const Record& r, Cell& cell) {
  char text[kRecordText];
  const int32_t day = number_field(r, "lunar_day");
  if (day == 1) {
    format_text(text, sizeof text, settings.hfmt[kHtmlLunarFirst],
                number_field(r, "leap") != 0 ? settings.dfmt[kLeapMonthPrefix] : "", number_field(r, "lunar_month"), day);
  } else {
    format_text(text, sizeof text, settings.hfmt[kHtmlLunarDay], day);
  }
  cell_append(cell, "kyureki", text);
  cell_append(cell, "rokuyo", r.name);
}
void term_cell(const Record& r, Cell& cell) {
  // The term on its day; the days a term is in force (the upper-case S)
  // say nothing on a wall calendar.
  if (number_field(r, "term_day") == 1) cell_append(cell, "term", r.name);
}
void holiday_cell(const Record& r, Cell& cell) { cell_append(cell, "hol", r.name); }
void moon_phase_cell(const Record& r, Cell& cell) {
  // The phase with its time, as the column prints it.
  char time[kRecordText] = {};
  if (r.minute != kNoTime) format_text(time, sizeof time, settings.skyt[kSkyTime], r.minute / 60, r.minute % 60);
  char text[2 * kRecordText];
  copy_text(text, sizeof text, r.name);
  if (time[0] != '\0') {
    append_text(text, sizeof text, " ");
    append_text(text, sizeof text, time);
  }
  cell_append(cell, "moon_phase", text);
}
void name_cell(const Record& r, Cell& cell) { cell_append(cell, r.kind->id, r.name); }

struct KindCell {
  const RecordKind* kind;
  void (*cell)(const Record& r, Cell& cell);
};
const KindCell kKindCells[] = {
    {&kKindKyureki, kyureki_cell},
    {&kKindSolarTerm, term_cell},
    {&kKindHoliday, holiday_cell},
    {&kKindMoonPhase, moon_phase_cell},
};

void fill_cell(const DayRecords& day, Cell& cell) {
  cell.shown = true;
  cell.selected = day.selected;
  cell.len = 0;
  cell.text[0] = '\0';
  for (int i = 0; i < day.count; ++i) {
    const Record& r = day.records[i];
    void (*show)(const Record&, Cell&) = name_cell;
    for (const KindCell& k : kKindCells)
      if (k.kind == r.kind) show = k.cell;
    show(r, cell);
  }
}

void put_iso_attribute(DayNumber day) {
  char date[24];
  iso_date(date, sizeof date, day);
  put(" data-date=\"");
  put(date);
  put("\"");
}

// The classes of a cell of a day: its weekday, a holiday, today, and the
// filter's mark.
void put_classes(const char* first, DayNumber day, bool in_month, bool shown, bool selected, bool mark) {
  put(" class=\"");
  put(first);
  const int w = weekday_of(day);
  if (w == 0) put(" sun");
  if (w == 6) put(" sat");
  if (in_month && holiday_of(day) != 0) put(" hol");
  if (in_month && !shown) put(" out");
  if (day == today) put(" today");
  if (in_month && mark && selected) put(" mark");
  put("\"");
}

void put_weekday_heading() {
  put("<thead><tr>");
  const int start = week_start();
  for (int k = 0; k < 7; ++k) {
    const int w = (start + k) % 7;
    put(w == 0 ? "<th class=\"sun\">" : w == 6 ? "<th class=\"sat\">" : "<th>");
    put_text(settings.you[w + 1]);
    put("</th>");
  }
  put("</tr></thead>\n");
}

// The grid's days: from the week start on or before the first of the
// month to the end of the week of its last day.
struct Grid {
  GridDay first_cell;
  GridDay first;
  int length;
  int rows;
};
Grid grid_of(GridDay first, int32_t year, int month) {
  Grid g;
  g.first = first;
  g.length = month_length(year, month);
  const int lead = (weekday_of(g.first) - week_start() + 7) % 7;
  g.first_cell = g.first - lead;
  g.rows = (lead + g.length + 6) / 7;
  return g;
}

void title_of_month(int32_t year, int month, const Grid& g, char* out, size_t cap) {
  format_text(out, cap, settings.hfmt[kHtmlMonthTitle], static_cast<long>(year), month);
  char era[kRecordText * 2 + 4];
  era_span(clamped(g.first), clamped(g.first + g.length - 1), era, sizeof era);
  if (era[0] != '\0') {
    append_text(out, cap, " ");
    append_text(out, cap, era);
  }
}

void put_h_title(const char* tag, const char* west_sjis, const char* era_sjis) {
  put("<");
  put(tag);
  put("><span class=\"west\">");
  put_text(west_sjis);
  put("</span>");
  if (era_sjis[0] != '\0') {
    put(" <span class=\"era\">");
    put_text(era_sjis);
    put("</span>");
  }
  put("</");
  put(tag);
  put(">\n");
}

void write_month_page() {
  const Grid g = grid_of(page.first, page.year, page.month);
  char west[kRecordText];
  format_text(west, sizeof west, settings.hfmt[kHtmlMonthTitle], static_cast<long>(page.year), page.month);
  char era[kRecordText * 2 + 4];
  era_span(clamped(g.first), clamped(g.first + g.length - 1), era, sizeof era);
  char title[3 * kRecordText];
  title_of_month(page.year, page.month, g, title, sizeof title);
  head(title);
  put("<section class=\"month\" id=\"m");
  put_number(page.year);
  put(page.month < 10 ? "-0" : "-");
  put_number(page.month);
  put("\">\n");
  put_h_title("h1", west, era);
  put("<table class=\"w");
  put_number(g.rows);
  put("\">\n");
  put_weekday_heading();
  put("<tbody>\n");
  const bool mark = filter_given();
  for (int row = 0; row < g.rows; ++row) {
    put("<tr>");
    for (int k = 0; k < 7; ++k) {
      const GridDay at = g.first_cell + row * 7 + k;
      if (!drawable(at)) {
        put("<td class=\"other\"></td>");
        continue;
      }
      const DayNumber day = static_cast<DayNumber>(at);
      const int index = static_cast<int>(at - g.first);
      const bool in_month = index >= 0 && index < g.length;
      int32_t y;
      int m, d;
      gregorian_date(day, y, m, d);
      put("<td");
      const Cell* cell = in_month ? &page.cells[index] : nullptr;
      put_classes(in_month ? "day" : "other", day, in_month, cell != nullptr && cell->shown,
                  cell != nullptr && cell->selected, mark);
      put_iso_attribute(day);
      put("><div class=\"c\"><div class=\"n\">");
      put_number(d);
      put("</div>");
      if (cell != nullptr && cell->shown) put(cell->text, cell->len);
      put("</div></td>");
    }
    put("</tr>\n");
  }
  put("</tbody>\n</table>\n</section>\n");
  flush();
}

void write_year_page() {
  char west[kRecordText];
  format_text(west, sizeof west, settings.hfmt[kHtmlYearTitle], static_cast<long>(page.year));
  char era[kRecordText * 2 + 4];
  era_span(clamped(page.first), clamped(page.first + (leap_year(page.year) ? 365 : 364)), era, sizeof era);
  char title[3 * kRecordText];
  copy_text(title, sizeof title, west);
  if (era[0] != '\0') {
    append_text(title, sizeof title, " ");
    append_text(title, sizeof title, era);
  }
  head(title);
  put("<section class=\"year\" id=\"y");
  put_number(page.year);
  put("\">\n");
  put_h_title("h1", west, era);
  put("<div class=\"months\">\n");
  const bool mark = filter_given();
  GridDay first = page.first;
  for (int month = 1; month <= 12; ++month) {
    const Grid g = grid_of(first, page.year, month);
    first += g.length;
    char name[kRecordText];
    format_text(name, sizeof name, settings.hfmt[kHtmlSmallMonth], month);
    put("<div class=\"small\">\n");
    put("<h2>");
    put_text(name);
    put("</h2>\n<table class=\"w");
    put_number(g.rows);
    put("\">\n");
    put_weekday_heading();
    put("<tbody>\n");
    for (int row = 0; row < g.rows; ++row) {
      put("<tr>");
      for (int k = 0; k < 7; ++k) {
        const GridDay at = g.first_cell + row * 7 + k;
        const int index = static_cast<int>(at - g.first);
        if (index < 0 || index >= g.length || !drawable(at)) {
          put("<td class=\"other\"></td>");
          continue;
        }
        const DayNumber day = static_cast<DayNumber>(at);
        put("<td");
        put_classes("day", day, true, page.shown[month - 1][index], page.selected[month - 1][index], mark);
        put_iso_attribute(day);
        if (const int h = holiday_of(day); h != 0) {
          put(" title=\"");
          put_text(settings.syuku[h - 1]);
          put("\"");
        }
        put(">");
        put_number(index + 1);
        put("</td>");
      }
      put("</tr>\n");
    }
    put("</tbody>\n</table>\n</div>\n");
  }
  put("</div>\n</section>\n");
  flush();
}

void close_page() {
  if (!page.open) return;
  if (year_pages) {
    write_year_page();
  } else {
    write_month_page();
  }
  page.open = false;
}

void open_page(int32_t year, int month, GridDay first) {
  page.open = true;
  page.year = year;
  page.month = month;
  page.first = first;
  if (year_pages) {
    memset(page.shown, 0, sizeof page.shown);
    memset(page.selected, 0, sizeof page.selected);
  } else {
    for (Cell& c : page.cells) {
      c.shown = c.selected = false;
      c.len = 0;
      c.text[0] = '\0';
    }
  }
}

}  // namespace

void html_pages_begin(bool years) {
  year_pages = years;
  today = clock_today();
  told_cell = false;
  page.open = false;
  html_document_begin();
}

void html_pages_day(const DayRecords& day) {
  int32_t year;
  int month, mday;
  gregorian_date(day.day, year, month, mday);
  const int page_month = year_pages ? 0 : month;
  if (!page.open || page.year != year || page.month != page_month) {
    close_page();
    GridDay first = static_cast<GridDay>(day.day) - (mday - 1);
    if (year_pages)
      for (int m = 1; m < month; ++m) first -= month_length(year, m);
    open_page(year, page_month, first);
  }
  if (year_pages) {
    page.shown[month - 1][mday - 1] = true;
    page.selected[month - 1][mday - 1] = day.selected;
  } else {
    fill_cell(day, page.cells[mday - 1]);
  }
}

void html_pages_end() {
  close_page();
  // A run without a day is an empty document, still a whole one.
  head("zarnlt");
  put("</body>\n</html>\n");
  flush();
}
