#!/usr/bin/env bash
# Page limits and repeats that used to run without end: each run must end by
# itself within a second, with status 0 and the lines of its pages. The
# 旧暦 column pages by 旧暦 months (2025-11 and 2025-12: 47 days), the
# almanac columns by Gregorian months, and a layout without a column that
# pages (the day number) by the Gregorian calendar. A run ended by its page
# limit ends with the empty line printed at the limit.
set -u
set -f  # the repeat words hold '*'
bin=$(realpath "${1:?usage: page_limits.sh BINARY}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export LANG=C.UTF-8
unset ZARNLT ZARNPATH
passed=0 failed=0

# WORDS | LINES (the page's lines and the empty line at the limit) | END
# (limit: the run ends at its page limit; shown: the day is shown once)
while IFS='|' read -r words lines end; do
  [ -z "$words" ] && continue
  # shellcheck disable=SC2086  # the words are split on purpose
  timeout 1 "$bin" $words >out 2>err </dev/null
  status=$?
  got=$(wc -l <out)
  last_empty=no
  [ -z "$(tail -n 1 out)" ] && last_empty=yes
  ended_well=no
  case "$end:$last_empty" in limit:yes | shown:no) ended_well=yes ;; esac
  if [ "$status" -eq 0 ] && [ "$got" -eq "$lines" ] && [ "$ended_well" = yes ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: $words: status $status (124: still running after a second), $got lines, expected $lines ($end)"
  fi
done <<'ROWS'
/K 2026 1 1 *(2M)|48|limit
/S 2026 1 1 *(1M)|32|limit
/Y 2026 1 1 *(1M)|32|limit
/d 2000 1 1 *(1M)|32|limit
/m 2000 1 1 *(1Y)|367|limit
/b 2000 1 1 *(1M)|1|limit
/@ 2000 1 1 *(1D)|2|limit
/j 2000 1 1 *(1M)|1|limit
/w 2100 1 1 *(1M)|1|limit
/g 2000 1 1 *Y(2M)|3|limit
B 2000 1 1 *Y(2M) /d|3|limit
2000 1 1 *P(2M) /g|1|shown
ROWS
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
