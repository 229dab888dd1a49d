#!/usr/bin/env bash
# The layer check passes on the program's sources and reports an include
# that points upward, outside the known layers, or upward between the
# rooms of the core (calendar/, calendar/sky/, calendar/almanac/).
set -euo pipefail
check=$1/tools/check_layers.sh
out=$("$check" "$1/src") || { echo "layer check fails on src/:"; echo "$out"; exit 1; }
[ -z "$out" ] || { echo "unexpected output: $out"; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/calendar/sky" "$tmp/calendar/almanac" "$tmp/calendar/gadget" "$tmp/settings" "$tmp/driver" "$tmp/platform"
printf '#include "calendar/wrap.h"\n#include <cstdint>\n' > "$tmp/calendar/western.cpp"
printf '#include "platform/fatal.h"\n#include "calendar/calendar.h"\n' > "$tmp/settings/resource.cpp"
printf '#include "calendar/calendar.h"\n#include "calendar/almanac/almanac.h"\n' > "$tmp/driver/ok.cpp"
printf '#include "calendar/calendar.h"\n#include "calendar/sky/sky_table.h"\n' > "$tmp/calendar/sky/sky_table.cpp"
printf '#include "calendar/sky/sun_year.h"\n#include "calendar/gregorian.h"\n' > "$tmp/calendar/almanac/almanac.cpp"
"$check" "$tmp" || { echo "downward includes were refused"; exit 1; }

printf '#include "output/output.h"\n' > "$tmp/calendar/solar.cpp"
printf '#include "platform/fatal.h"\n' > "$tmp/calendar/western.cpp"
printf '#include "driver/driver.h"\n' > "$tmp/settings/resource.cpp"
printf '#include "gadget/x.h"\n' > "$tmp/platform/p.cpp"
printf '#include "calendar/almanac/almanac.h"\n' > "$tmp/calendar/sky/sky_table.cpp"
printf '#include "calendar/sky/astronomy.h"\n#include "text/sjis.h"\n' > "$tmp/calendar/almanac/almanac.cpp"
printf '#include "calendar/gadget/g.h"\n' > "$tmp/calendar/maya.cpp"
printf '#include "calendar/calendar.h"\n' > "$tmp/calendar/gadget/g.cpp"
printf '#include "calendar/sky/sun_year.h"\n' >> "$tmp/calendar/solar.cpp"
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
platform/p.cpp: includes "gadget/x.h" outside the known layers
settings/resource.cpp: includes "driver/driver.h" from a higher layer'
[ "$rc" = 1 ] || { echo "status $rc, expected 1"; exit 1; }
[ "$out" = "$expected" ] || { printf 'got:\n%s\nexpected:\n%s\n' "$out" "$expected"; exit 1; }
echo "layer check: ok"
