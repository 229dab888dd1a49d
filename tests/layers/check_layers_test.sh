#!/usr/bin/env bash
# The layer check passes on the program's sources and reports an include
# that points upward, outside the known layers, or upward between the
# rooms of the core (calendar/, calendar/sky/, calendar/almanac/), and a
# write of the user's output outside output/.
set -euo pipefail
check=$1/tools/check_layers.sh
out=$("$check" "$1/src") || { echo "layer check fails on src/:"; echo "$out"; exit 1; }
[ -z "$out" ] || { echo "unexpected output: $out"; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/calendar/sky" "$tmp/calendar/almanac" "$tmp/calendar/gadget" "$tmp/settings" "$tmp/driver" "$tmp/platform" "$tmp/layout" "$tmp/output"
printf '#include "calendar/wrap.h"\n#include <cstdint>\n' > "$tmp/calendar/western.cpp"
printf '#include "platform/fatal.h"\n#include "calendar/calendar.h"\n' > "$tmp/settings/resource.cpp"
printf '#include "calendar/calendar.h"\n#include "calendar/almanac/almanac.h"\n' > "$tmp/driver/ok.cpp"
printf '#include "calendar/calendar.h"\n#include "calendar/sky/sky_table.h"\n' > "$tmp/calendar/sky/sky_table.cpp"
printf '#include "calendar/sky/sun_year.h"\n#include "calendar/gregorian.h"\n' > "$tmp/calendar/almanac/almanac.cpp"
# The output and the platform write standard output; a comment may name the
# writers anywhere, and snprintf and fprintf(stderr) write none of it.
printf '#include "platform/platform.h"\nvoid f() { out_write_encoded(b, n); }\n' > "$tmp/output/sink.cpp"
printf 'void out_write(const char* s, size_t n) { write(STDOUT_FILENO, s, n); }\n' > "$tmp/platform/out.cpp"
printf '#include "output/output.h"\n// sent by plain_line_out, never out_write(...)\nint g(char* b) { fprintf(stderr, "x"); return snprintf(b, 4, "%%d", 1); }\n' > "$tmp/layout/ok.cpp"
"$check" "$tmp" || { echo "downward includes or the output's own writes were refused"; exit 1; }

printf '#include "output/output.h"\n' > "$tmp/calendar/solar.cpp"
printf '#include "platform/fatal.h"\n' > "$tmp/calendar/western.cpp"
printf '#include "driver/driver.h"\n' > "$tmp/settings/resource.cpp"
printf '#include "gadget/x.h"\n' > "$tmp/platform/p.cpp"
printf '#include "calendar/almanac/almanac.h"\n' > "$tmp/calendar/sky/sky_table.cpp"
printf '#include "calendar/sky/astronomy.h"\n#include "text/sjis.h"\n' > "$tmp/calendar/almanac/almanac.cpp"
printf '#include "calendar/gadget/g.h"\n' > "$tmp/calendar/maya.cpp"
printf '#include "calendar/calendar.h"\n' > "$tmp/calendar/gadget/g.cpp"
printf '#include "calendar/sky/sun_year.h"\n' >> "$tmp/calendar/solar.cpp"
# Planted: a printer of the layout that writes past the pipeline's sink,
# and a driver that prints to stdout.
printf '#include "output/output.h"\n\nvoid send(Line& l) {\n  out_write_encoded(l.bytes, l.len);\n}\n' > "$tmp/layout/compiled.cpp"
printf 'void help() { fputs("usage", stdout); }\n' > "$tmp/driver/help.cpp"
set +e
out=$("$check" "$tmp")
rc=$?
set -e
expected='calendar/almanac/almanac.cpp: includes "text/sjis.h" from a higher layer
calendar/gadget/g.cpp: includes "calendar/calendar.h" outside the known rooms of the core
calendar/maya.cpp: includes "calendar/gadget/g.h" outside the known rooms of the core
calendar/sky/sky_table.cpp: includes "calendar/almanac/almanac.h" from a higher room of the core
calendar/solar.cpp: includes "output/output.h" from a higher layer
calendar/solar.cpp: includes "calendar/sky/sun_year.h" from a higher room of the core
calendar/western.cpp: includes "platform/fatal.h" from a higher layer
driver/help.cpp:1: writes standard output outside output/
layout/compiled.cpp:4: writes standard output outside output/
platform/p.cpp: includes "gadget/x.h" outside the known layers
settings/resource.cpp: includes "driver/driver.h" from a higher layer'
[ "$rc" = 1 ] || { echo "status $rc, expected 1"; exit 1; }
[ "$out" = "$expected" ] || { printf 'got:\n%s\nexpected:\n%s\n' "$out" "$expected"; exit 1; }
echo "layer check: ok"
