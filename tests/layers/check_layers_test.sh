#!/usr/bin/env bash
# The layer check passes on the program's sources and reports an include
# that points upward, and any include of the calendar core from outside it.
set -euo pipefail
check=$1/tools/check_layers.sh
out=$("$check" "$1/src") || { echo "layer check fails on src/:"; echo "$out"; exit 1; }
[ -z "$out" ] || { echo "unexpected output: $out"; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/calendar" "$tmp/settings" "$tmp/driver" "$tmp/platform"
printf '#include "calendar/wrap.h"\n#include <cstdint>\n' > "$tmp/calendar/western.cpp"
printf '#include "platform/fatal.h"\n#include "calendar/calendar.h"\n' > "$tmp/settings/resource.cpp"
printf '#include "calendar/calendar.h"\n' > "$tmp/driver/ok.cpp"
"$check" "$tmp" || { echo "downward includes were refused"; exit 1; }

printf '#include "output/output.h"\n' > "$tmp/calendar/solar.cpp"
printf '#include "platform/fatal.h"\n' > "$tmp/calendar/western.cpp"
printf '#include "driver/driver.h"\n' > "$tmp/settings/resource.cpp"
printf '#include "gadget/x.h"\n' > "$tmp/platform/p.cpp"
set +e
out=$("$check" "$tmp")
rc=$?
set -e
expected='calendar/solar.cpp: includes "output/output.h" from a higher layer
calendar/western.cpp: includes "platform/fatal.h" from a higher layer
platform/p.cpp: includes "gadget/x.h" outside the known layers
settings/resource.cpp: includes "driver/driver.h" from a higher layer'
[ "$rc" = 1 ] || { echo "status $rc, expected 1"; exit 1; }
[ "$out" = "$expected" ] || { printf 'got:\n%s\nexpected:\n%s\n' "$out" "$expected"; exit 1; }
echo "layer check: ok"
