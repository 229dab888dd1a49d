#!/usr/bin/env bash
# What the tool says by itself, where the line tables cannot show it:
# - the usage summary names what a new user looks for (the holiday, solar
#   term and 旧暦 letters, the date forms, the filter examples), each row a
#   text that `zarnlt --help` must hold;
# - the zone the u column shows: the value of TZ as it is written, and with
#   TZ unset the short name of the zone the system's local time uses (what
#   date(1) shows as %Z in the same environment), never a fixed "JST".
set -u
bin=$(realpath "${1:?usage: help_output.sh BINARY}")
passed=0 failed=0
result() {
  if [ -z "$2" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL $1: $2"
  fi
}

help=$(env -i LANG=C.UTF-8 "$bin" --help)
help_row() {
  local want=$1
  case $help in *"$want"*) result "help: $want" "" ;; *) result "help: $want" "--help lacks it" ;; esac
}
help_row '  y Y  national holidays, 祝日'
help_row '  s S  solar terms and 雑節'
help_row '  k K  旧暦 and 六曜'
help_row '  K 2026 8 15          a 旧暦 date'
help_row '  2000-01-01           the same as an ISO date'
help_row '  令和8年12月20日      an era date in one word'
help_row "  zarnlt '/(gy)' 2026 '*(365)' '==* Y *'    the holidays (祝日) of 2026"
help_row "  zarnlt '/(gs)' 2026 '*(365)' '==* S *'"
help_row 'TZ                   zone shown by the Unix-style column (unset: the system'
# The filter examples of the summary print what it says: the first
# holiday and the first solar term of 2026.
got=$(env -i LANG=C.UTF-8 "$bin" '/(gy)' 2026 '*(365)' '==* Y *' | head -1)
[ "$got" = ' G   2026   1  1 January    Y 元日' ] && result "holiday example" "" || result "holiday example" "'$got'"
got=$(env -i LANG=C.UTF-8 "$bin" '/(gs)' 2026 '*(365)' '==* S *' | head -1)
[ "$got" = ' G   2026   1  5 January    S 小寒 17:23' ] && result "terms example" "" || result "terms example" "'$got'"
# grep finds the holiday letter, as a new user would look for it.
n=$(env -i LANG=C.UTF-8 "$bin" --help | grep -c 祝日)
[ "$n" -ge 1 ] && result "grep 祝日" "" || result "grep 祝日" "no line"

system_zone=$(env -i date +%Z)
zone_row() {
  local tz=$1 want=$2 out
  if [ "$tz" = - ]; then
    out=$(env -i LANG=C.UTF-8 "$bin" /u 2000 1 1 2>&1)
  else
    out=$(env -i LANG=C.UTF-8 TZ="$tz" "$bin" /u 2000 1 1 2>&1)
  fi
  [ "$out" = "Sat Jan  1  0:00:00 $want 2000 " ] && result "TZ=$tz" "" || result "TZ=$tz" "'$out', expected zone '$want'"
}
zone_row - "$system_zone"
zone_row JST JST
zone_row Asia/Tokyo Asia/Tokyo
zone_row UTC0 UTC0
echo "$passed passed, $failed failed"
[ $failed = 0 ]
