#!/bin/sh
# Compares the sky columns of two zarnlt binaries over long runs: the Moon
# and the Sun per line (/LE) and compact (/(LE)) for every day of 1990 to
# 2030 at Tokyo, Sapporo, Naha and Tromsø (69.65°N 18.96°E, UTC+1), then
# shorter runs elsewhere (south, on the equator, west of Greenwich, at a
# height), by months, backwards, and as records. Prints how many lines of
# each run differ and the first of them: a change of the sky's speed paths
# explains every minute that moves. Usage: bench/same_sky_output.sh OLD NEW.
# Exit status 1 on a difference.
set -eu
set -f  # the repeat words hold '*'

if [ $# -ne 2 ] || [ ! -x "$1" ] || [ ! -x "$2" ]; then
  echo "usage: bench/same_sky_output.sh OLD-ZARNLT NEW-ZARNLT" >&2
  exit 2
fi
old=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
new=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM
cd "$tmp"
unset ZARNLT ZARNPATH
export LANG=C.UTF-8 TZ=JST
printf 'phgt: 3776\n' >height.rsc

cases() {
  for place in 東京 札幌 那覇 69.65,18.96,+1; do
    echo "place=$place 1990 1 1 *(14975) /LE"
    echo "place=$place 1990 1 1 *(14975) /(LE)"
  done
  cat <<'LIST'
place=-33.87,151.21,+10 2000 1 1 *(5000) /LE
place=0,0,+0 2000 1 1 *(5000) /LE
place=64.15,-21.94,+0 2000 1 1 *(5000) /LE
place=-54.8,-68.3,-3 2000 1 1 *(5000) /lE
+height place=35.36,138.73,+9 2000 1 1 *(3000) /LE
2000 1 31 *M(480) /LE
2030 12 31 *-1(3000) /LE
2000 1 1 *7(2000) /(le)
-999 1 1 *(1000) /LE
2999 1 1 *(400) /LE
--format=csv 1990 1 1 *(5000) /LE
LIST
}
cases > "$tmp/list"
failed=0
runs=0
while IFS= read -r words; do
  runs=$((runs + 1))
  set +e
  # shellcheck disable=SC2086  # the words are split on purpose
  "$old" $words > "$tmp/old.out" 2>&1; so=$?
  # shellcheck disable=SC2086
  "$new" $words > "$tmp/new.out" 2>&1; sn=$?
  set -e
  if [ "$so" -ne "$sn" ] || ! cmp -s "$tmp/old.out" "$tmp/new.out"; then
    echo "DIFFERENT: $words (status $so / $sn): $(diff "$tmp/old.out" "$tmp/new.out" | grep -c '^<') lines"
    diff "$tmp/old.out" "$tmp/new.out" | head -4
    failed=$((failed + 1))
  else
    echo "same: $words ($(wc -l < "$tmp/new.out") lines, status $sn)"
  fi
done < "$tmp/list"
echo "$((runs - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
