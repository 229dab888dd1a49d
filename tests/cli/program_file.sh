#!/usr/bin/env bash
# Writing settings into the program file, end to end. Every case runs a copy
# of the built program, x/zarnlt in a temporary directory; the binary given
# here is only copied and compared, never patched.
set -u
bin=$(realpath "${1:?usage: program_file.sh BINARY}")
work=$(mktemp -d)
trap 'chattr -i "$work/x" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
export LANG=C.UTF-8
unset ZARNLT ZARNPATH
ulimit -c 0
bin_sum=$(sha256sum <"$bin")
passed=0 failed=0

ok() { passed=$((passed + 1)); }
fail() { failed=$((failed + 1)); echo "FAIL $case: $*"; }
fresh() { rm -rf x; mkdir x; cp "$bin" x/zarnlt; chmod 0751 x/zarnlt; }
# Runs a command line, keeping its standard output, standard error, status.
run() { "$@" >out 2>err; status=$?; }
expect_status() { [ "$status" = "$1" ] && ok || fail "status $status, expected $1; stderr: $(cat err)"; }
expect_err() { grep -qF -- "$1" err && ok || fail "stderr lacks '$1': $(cat err)"; }
# x/zarnlt with the given words prints what the built program prints with others.
expect_same() {
  local mine theirs
  mine=$(eval "x/zarnlt $1" 2>&1)
  theirs=$(eval "\"$bin\" $2" 2>&1)
  [ "$mine" = "$theirs" ] && ok || fail "x/zarnlt $1 differs from zarnlt $2:"$'\n'"$mine"$'\n'"---"$'\n'"$theirs"
}
expect_only_program() { [ "$(ls -A x)" = zarnlt ] && ok || fail "left in x: $(ls -A x | tr '\n' ' ')"; }
unchanged() { [ "$(stat -c '%i %Y %s' x/zarnlt) $(sha256sum <x/zarnlt)" = "$1" ] && ok || fail "x/zarnlt changed"; }
fingerprint() { echo "$(stat -c '%i %Y %s' x/zarnlt) $(sha256sum <x/zarnlt)"; }

case="write a layout, run with it, write it again"
fresh
printf 'layout: "dg"\n' >t.rsc
run x/zarnlt ++t; expect_status 0
expect_same "2000 1 1" "2000 1 1 /dg"
[ "$(stat -c %a x/zarnlt)" = 751 ] && ok || fail "mode $(stat -c %a x/zarnlt)"
expect_only_program
run x/zarnlt ++t; expect_status 0
expect_same "2000 1 1" "2000 1 1 /dg"

case="a value changed in memory is refused before it is written"
fresh
before=$(fingerprint)
run x/zarnlt /dj ++t; expect_status 1
expect_err "プログラムとメモリが一致しません"
unchanged "$before"
printf 'yv: 1\nlayout: "dg"\nwest: "G"\n' >w.rsc
run x/zarnlt /dj ++w; expect_status 1
expect_err "プログラムとメモリが一致しません"
expect_same "2000 1 1" "2001 1 1"   # yv written, layout not
expect_same "1500 1 1" "1501 1 1"   # nor what follows it
expect_only_program

case="a value loaded earlier in the run without write mode is refused"
fresh
before=$(fingerprint)
run x/zarnlt +t ++t; expect_status 1
expect_err "プログラムとメモリが一致しません"
unchanged "$before"

case="the program's own resource file, written twice in one run"
fresh
printf 'layout: "dg"\n' >zarnlt.rsc
run x/zarnlt ++ ++; expect_status 0
expect_same "2000 1 1" "2000 1 1 /dg"
rm zarnlt.rsc

case="elements skipped with * or left by ; are neither compared nor written"
fresh
printf 'yv: *\nlv: ;\nlayout: "dg"\n' >s.rsc
run x/zarnlt y=5 l=3 ++s; expect_status 0
expect_same "2000 1 1" "2000 1 1 /dg"

case="month names and calendar titles are written although start-up cut them"
fresh
printf 'wam: "一月,1" ;\ngenem1: "西暦,g" ;\n' >m.rsc
run x/zarnlt ++m; expect_status 0
expect_same "2000 一月 1 /g" "2000 1 1 /g | sed 's/グレゴリオ暦/西暦        /'"
expect_same "西暦 2000 1 1 /g" "2000 1 1 /g | sed 's/グレゴリオ暦/西暦        /'"
run x/zarnlt ++m; expect_status 0

case="bttl has no place in the program file"
fresh
before=$(fingerprint)
printf 'bttl: "x"\n' >b.rsc
run x/zarnlt ++b; expect_status 1
expect_err "プログラムが異常です"
unchanged "$before"
expect_only_program

case="without write mode only memory changes"
fresh
before=$(fingerprint)
sleep 1.1   # a write would show in the modification time
run x/zarnlt +t 2000 1 1; expect_status 0
[ "$(cat out)" = "$("$bin" 2000 1 1 /dg)" ] && ok || fail "layout not loaded: $(cat out)"
unchanged "$before"
expect_only_program

case="a resource file loaded from one in write mode writes into the same program file"
fresh
printf 'layout: "dg"\ncommand: ++u ;\n' >n.rsc
printf 'yv: 1\n' >u.rsc
run x/zarnlt ++n; expect_status 0
expect_same "2000 1 1" "2001 1 1 /dg"

case="the program reached by a link or by PATH patches the file it runs from"
fresh
ln -s x/zarnlt link
run ./link ++t; expect_status 0
[ -L link ] && ok || fail "link replaced"
expect_same "2000 1 1" "2000 1 1 /dg"
fresh
run env PATH="$work/x:$PATH" zarnlt ++t; expect_status 0
expect_same "2000 1 1" "2000 1 1 /dg"
rm -f link

case="a full disk leaves the original as it was"
fresh
before=$(fingerprint)
(trap '' XFSZ; ulimit -f 16; exec x/zarnlt ++t) >out 2>err; status=$?
expect_status 1
expect_err "プログラムに書き込めません"
unchanged "$before"
expect_only_program

case="a directory that cannot take the copy leaves the original as it was"
fresh
before=$(fingerprint)
if chattr +i x 2>/dev/null || { [ "$(id -u)" != 0 ] && chmod 0555 x; }; then
  run x/zarnlt ++t; expect_status 1
  expect_err "プログラムに書き込めません"
  chattr -i x 2>/dev/null; chmod 0755 x
  unchanged "$before"
  expect_only_program
else
  echo "skipped: $case (no way to make a directory unwritable here)"
fi

case="a writer started before another one's write patches the file the other left"
# The second run is started first; it reads its resource words from
# standard input, which it gets only after the first write has replaced the
# program it runs from.
fresh
printf 'yv: 1\n' >y.rsc
rm -f first_done
( until [ -e first_done ]; do sleep 0.02; done; printf 'command: ++y ;\n' ) | x/zarnlt +- 2000 1 1 >out2 2>err2 &
late=$!
until [ "$(readlink /proc/$late/exe)" = "$work/x/zarnlt" ]; do sleep 0.02; done
run x/zarnlt ++t; expect_status 0
touch first_done
wait $late; status=$?
expect_status 0
expect_same "2000 1 1" "2001 1 1 /dg"
expect_only_program

case="two writers started together both land their values, unless they conflict"
# WRITER_A | WRITER_B | SAME_AS (both succeed) or CONFLICT (one is refused)
while IFS='|' read -r a b want; do
  fresh
  printf '%b' "$a" >a.rsc
  printf '%b' "$b" >b.rsc
  x/zarnlt ++a >/dev/null 2>err_a & pa=$!
  x/zarnlt ++b >/dev/null 2>err_b & pb=$!
  wait $pa; sa=$?
  wait $pb; sb=$?
  if [ "$want" = CONFLICT ]; then
    # The later writer finds the other value in the file.
    [ "$((sa + sb))" = 1 ] && ok || fail "statuses $sa and $sb: $(cat err_a err_b)"
    grep -qF "プログラムとメモリが一致しません" err_a err_b && ok || fail "no mismatch message: $(cat err_a err_b)"
  else
    [ "$sa $sb" = "0 0" ] && ok || fail "statuses $sa and $sb: $(cat err_a err_b)"
    expect_same "2000 1 1" "$want"
  fi
  expect_only_program
done <<'ROWS'
layout: "dg"\n|yv: 1\n|2001 1 1 /dg
layout: "dg"\n|layout: "dg"\n|2000 1 1 /dg
layout: "dg"\n|layout: "gd"\n|CONFLICT
ROWS

case="a write ended by a signal leaves the program as it was and no copy"
# The resource file reads standard input (a FIFO held open here) in the
# middle of the write, so the copy exists when the signal comes. A killed
# writer cannot remove its copy: the next write does.
# SIGNAL | STATUS
while IFS='|' read -r sig want; do
  fresh
  before=$(fingerprint)
  printf 'yv: 1\ncommand: +- ;\n' >h.rsc
  rm -f in; mkfifo in
  env --default-signal=INT,QUIT x/zarnlt ++h <in >/dev/null 2>err & pid=$!
  exec 3>in
  until ls -A x | grep -q '^\.zarnlt\.'; do sleep 0.02; done
  kill -s "$sig" $pid
  wait $pid 2>/dev/null; status=$?
  exec 3>&-
  case="a write ended by SIG$sig"
  expect_status "$want"
  unchanged "$before"
  if [ "$sig" = KILL ]; then
    [ "$(ls -A x | grep -c '^\.zarnlt\.')" = 1 ] && ok || fail "left in x: $(ls -A x | tr '\n' ' ')"
    # A copy that a living writer holds is not touched.
    touch x/.zarnlt.keepme
    flock x/.zarnlt.keepme sleep 10 & holder=$!
    while flock -n x/.zarnlt.keepme true; do sleep 0.02; done
    run x/zarnlt ++t; expect_status 0
    expect_same "2000 1 1" "2000 1 1 /dg"
    [ "$(ls -A x | tr '\n' ' ')" = ".zarnlt.keepme zarnlt " ] && ok || fail "left in x: $(ls -A x | tr '\n' ' ')"
    kill $holder 2>/dev/null; wait $holder 2>/dev/null
  else
    expect_only_program
  fi
done <<'ROWS'
INT|2
TERM|143
HUP|129
QUIT|131
KILL|137
ROWS

case="the built program"
[ "$(sha256sum <"$bin")" = "$bin_sum" ] && ok || fail "the built program changed"

echo "$passed passed, $failed failed"
[ $failed = 0 ]
