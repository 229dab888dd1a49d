// The month form: lines beginning with '*' become cells of a month grid.
//
// The grid is not drawn yet: such a line goes to standard output as it is.
#include <cstring>

#include "output/output_stages.h"
#include "platform/platform.h"

void month_form(const char* line) {
  out_write(line, strlen(line));
  out_write("\n", 1);
}
