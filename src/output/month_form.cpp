// The month form: lines beginning with '*' become cells of a wall-calendar
// grid. The form does not know which calendar made the line: it takes its
// texts from fixed byte positions of the line (the month form parameters)
// and finds the weekday column by the patterns of `formt`.
#include "output/output_stages.h"

#include "output/output.h"
#include "platform/platform.h"
#include "text/sjis.h"

int16_t form_month = kNoFormMonth;
int16_t form_column = -1;

namespace {
constexpr int kColumns = 13;  // pattern and format pairs in `formt`
// Whether the grid's last row still waits for its line feed.
bool row_open = false;
}  // namespace

void month_form_end() {
  if (!row_open) return;
  row_open = false;
  out_write("\n", 1);
}

void month_form(const char* line) {
  if (paging.current_month != form_month) {
    print_direct(settings.formf[kFormMonthTitle], line_from(line, form_param(2)), line_from(line, form_param(1)));
    print_direct(settings.formf[kFormWeekdays], line_from(line, form_param(5)));
    form_column = -1;
    form_month = paging.current_month;
  }
  // The cell's two marks: those of a marked day, or of any other.
  const bool marked = match_pattern(line, settings.forms[kFormMarkPattern]) == 1;
  int k = 0;
  const int width = form_param(6);
  if (width != 0) {
    const char* weekday = line_from(line, form_param(3));
    while (k < kColumns && settings.formt[2 * k][0] != '\0' && match_pattern(weekday, settings.formt[2 * k]) != 1)
      ++k;
    // No pattern holds: the line gets no cell.
    if (k == kColumns || settings.formt[2 * k][0] == '\0') return;
    // A marked day whose mark is one of 陰 and 陽 runs from the right.
    if (marked && find_pattern("陰陽", settings.forms[kFormMarkPattern]) != nullptr) {
      k = 8 - k;
      if (k < 0 || k >= kColumns) return;
    }
    if (form_column >= k) {
      out_write("\n", 1);
      form_column = -1;
    }
    for (int blanks = width * (k - form_column - 1); blanks > 0; --blanks) out_write(" ", 1);
    form_column = static_cast<int16_t>(k);
  }
  print_direct(settings.forms[marked ? kFormMarkedBefore : kFormOtherBefore]);
  print_direct(settings.formt[2 * k + 1], line_from(line, form_param(4)), line_from(line, form_param(5)));
  print_direct(settings.forms[marked ? kFormMarkedAfter : kFormOtherAfter]);
  row_open = true;
}
