#!/usr/bin/env bash
# The zone the u column shows: the value of TZ as it is written, and with
# TZ unset the short name of the zone the system's local time uses (what
# date(1) shows as %Z in the same environment), never a fixed "JST".
#
# Each row: TZ (or "-" for unset) and the zone text the column must show.
set -u
bin=$(realpath "${1:?usage: local_zone.sh BINARY}")
passed=0 failed=0
system_zone=$(env -i date +%Z)
row() {
  local tz=$1 want=$2 out
  if [ "$tz" = - ]; then
    out=$(env -i LANG=C.UTF-8 "$bin" /u 2000 1 1 2>&1)
  else
    out=$(env -i LANG=C.UTF-8 TZ="$tz" "$bin" /u 2000 1 1 2>&1)
  fi
  if [ "$out" = "Sat Jan  1  0:00:00 $want 2000 " ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL TZ=$tz: '$out', expected zone '$want'"
  fi
}
row - "$system_zone"
row JST JST
row Asia/Tokyo Asia/Tokyo
row UTC0 UTC0
echo "$passed passed, $failed failed"
[ $failed = 0 ]
