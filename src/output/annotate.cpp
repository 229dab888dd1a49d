// Comment-file annotations of output lines.
//
// The comment file is not read yet: every line stays, unchanged, marker
// included.
#include "output/output_stages.h"

bool annotate_line(char*, size_t) { return true; }
