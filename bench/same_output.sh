#!/bin/sh
# Compares the output bytes and exit status of two zarnlt binaries over long
# runs: the bulk Gregorian run, the default block, every column letter,
# calendar switches, negative years, month and year repeats, evening hours
# (the Islamic day starts at 18:00) and the five solar calendars over long
# ranges. Usage: bench/same_output.sh OLD NEW. Exit status 1 on a difference.
set -eu
set -f  # the repeat words hold '*'

if [ $# -ne 2 ] || [ ! -x "$1" ] || [ ! -x "$2" ]; then
  echo "usage: bench/same_output.sh OLD-ZARNLT NEW-ZARNLT" >&2
  exit 2
fi
old=$1 new=$2
# The u column names the zone of TZ, and with TZ unset the system's zone
# (builds from before that change showed JST): a zone of its own keeps the
# comparison to the program's work.
export TZ="${TZ:-JST-9}"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM

failed=0
runs=0
# Each line holds the words of one command line.
cases() {
  cat <<'LIST'
1900 1 1 *(801467) /g
2000 1 1 *(1000)
2000 1 1 *(3000) /(DGJIFHMU)
2000 1 1 18:00 *(3000) /(DGJIFHMU)
2000 1 1 17:59 *(2000) /(FGHIJ)
1582 1 1 *(1000) /(FGHIJU)
1582 10 1 *(40) /fghij
1752 9 1 *(60) /(gjU)
-4800 1 1 *(200000) /(FGHIJ)
-100 12 1 *(5000) /GJHU
-1 1 1 *(800) /(GJ)
2000 1 31 /g *M(400)
2000 2 29 /g *Y(300)
1900 1 31 /(FGHIJ) *M(600)
2000 1 1 /(FGHIJ) *Y(500)
1792 9 22 *(5000) /F
1792 9 22 *(5000) /f
600 7 16 *(100000) /H
600 7 16 18:00 *(30000) /(HI)
1 1 1 *(400000) /(IJ)
1900 1 1 *(20000) /(fghij)
2000 1 1 /d *3/2(5000)
2000 1 1 *(50000) /U
2000 1 1 12:34:56 *(5000) /(DU)
LIST
}
cases > "$tmp/list"
while IFS= read -r words; do
  runs=$((runs + 1))
  # shellcheck disable=SC2086  # the words are split on purpose
  set +e
  "$old" $words > "$tmp/old.out" 2> "$tmp/old.err"; so=$?
  "$new" $words > "$tmp/new.out" 2> "$tmp/new.err"; sn=$?
  set -e
  if [ "$so" -ne "$sn" ] || ! cmp -s "$tmp/old.out" "$tmp/new.out" || ! cmp -s "$tmp/old.err" "$tmp/new.err"; then
    echo "DIFFERENT: $words (status $so / $sn)"
    cmp "$tmp/old.out" "$tmp/new.out" || true
    failed=$((failed + 1))
  else
    echo "same: $words ($(wc -l < "$tmp/new.out") lines, status $sn)"
  fi
done < "$tmp/list"
echo "$((runs - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
