#!/usr/bin/env bash
# The holiday rule generator refuses rows that do not read cleanly, naming
# the file and line, and accepts the rows of the real data file.
# Usage: holiday_rules_test.sh GENERATOR DATA-FILE
set -u
gen=${1:?usage: holiday_rules_test.sh GENERATOR DATA-FILE}
data=${2:?usage: holiday_rules_test.sh GENERATOR DATA-FILE}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
head=$'rule\tfrom\tto\tname\tsource'

# Each case: a row and the message the generator must give for it.
while IFS='|' read -r row message; do
  printf '%s\n%b\n' "$head" "$row" > "$work/bad.tsv"
  if "$gen" "$work/bad.tsv" "$work/out.cpp" "$work/out.inc" 2> "$work/err"; then
    echo "accepted: $row"
    failed=1
  elif ! grep -qF "bad.tsv:2: $message" "$work/err"; then
    echo "for: $row"
    echo "  expected: bad.tsv:2: $message"
    echo "  got:      $(cat "$work/err")"
    failed=1
  fi
done <<'CASES'
fixed 02-30\t2000-01-01\t-\t日\tlaw|fixed needs a date MM-DD
monday 01 5\t2000-01-01\t-\t日\tlaw|monday needs a month and a week 1 to 4
equinox 06\t2000-01-01\t-\t日\tlaw|equinox needs the month 03 or 09
once\t2000-01-01\t2000-01-02\t日\tlaw|once needs to equal to from
weekly\t2000-01-01\t-\t日\tlaw|unknown rule
fixed 01-01\t2000-13-01\t-\t日\tlaw|from is not a date YYYY-MM-DD
fixed 01-01\t2000-01-01\t1999-12-31\t日\tlaw|to lies before from
fixed 01-01\t2000-01-01\t-\t国民の祝日に関する法律\tlaw|the name is longer than 16 Shift-JIS bytes
fixed 01-01\t2000-01-01\t-\t日\t|needs its source
fixed 01-01\t2000-01-01\t-\t日|needs rule, from, to, name and source
CASES

# 33 different names do not fit the 32 slots of syuku.
{
  echo "$head"
  for k in $(seq 1 33); do printf 'once\t2000-01-%02d\t2000-01-%02d\tn%d\tlaw\n' $(( k % 28 + 1 )) $(( k % 28 + 1 )) "$k"; done
} > "$work/many.tsv"
if "$gen" "$work/many.tsv" "$work/out.cpp" "$work/out.inc" 2> "$work/err" ||
   ! grep -qF "many.tsv:34: more than 32 different names" "$work/err"; then
  echo "33 names: $(cat "$work/err")"
  failed=1
fi

if ! "$gen" "$data" "$work/out.cpp" "$work/out.inc"; then
  echo "the data file was refused"
  failed=1
fi
exit $failed
