#!/usr/bin/env bash
# The memory of a large comment file: a file of 64 MiB of short pattern
# entries, each with a key of its own, runs within four times its size of
# address space (so its peak resident memory is below that as well), and
# with twice its size the run ends with a message and status 1, not by an
# abort; so does a resource file as large as the address space allowed.
#
# Where GNU time is at hand, the peak resident memory is measured as well.
# Under AddressSanitizer a limit of the address space cannot be set (the
# sanitizer reserves terabytes for its shadow memory at start-up, and its
# allocator ends a failed allocation with its own report): there the run
# is checked for its output and its peak resident memory alone.
set -u
bin=$(realpath "${1:?usage: comment_memory.sh BINARY}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export LANG=C.UTF-8
# The u column shows the zone of TZ; the runs name it, as the other CLI runs do.
export TZ=JST
unset ZARNLT ZARNPATH
failed=0

printf 'comment: "notes.txt"\n' >c.rsc
# 6,100,806 entries of 11 bytes, then one that holds for the line.
awk 'BEGIN { print "$"; for (i = 0; i < 6100806; i++) printf "=%07d:x\n", i; print "=Jan:LAST" }' >notes.txt
size_kb=$(( $(wc -c <notes.txt) / 1024 ))
if [ "$size_kb" -lt 65536 ]; then
  echo "FAIL: the comment file has $size_kb KiB, less than 64 MiB"
  exit 1
fi
want=' Sat Jan  1  0:00:00 JST 2000 LAST'
sanitized=0
grep -q __asan_init "$bin" && sanitized=1

# One run: status, standard output and error.
run() {
  local limit=$1
  if [ "$limit" = none ]; then
    "$bin" +c 2000 1 1 /u '~^' >out 2>err
  else
    (ulimit -v "$limit" && exec "$bin" +c 2000 1 1 /u '~^') >out 2>err
  fi
  echo $?
}

peak_kb() {
  /usr/bin/time -f %M -o rss "$bin" +c 2000 1 1 /u '~^' >/dev/null 2>&1 && cat rss
}

# Within four times the file's size of address space (none under the
# sanitizer): the notes of the line, and nothing on standard error.
limit=$((4 * size_kb))
[ $sanitized = 1 ] && limit=none
status=$(run $limit)
if [ "$status" != 0 ] || [ "$(cat out)" != "$want" ] || [ -s err ]; then
  echo "FAIL: within $limit KiB: status $status, output '$(cat out)', errors '$(head -c 300 err)'"
  failed=1
fi
# The peak resident memory, the sanitizer's shadow and redzones included.
if [ -x /usr/bin/time ]; then
  peak=$(peak_kb)
  if [ -z "$peak" ] || [ "$peak" -gt $((4 * size_kb)) ]; then
    echo "FAIL: peak resident memory ${peak:-unknown} KiB, more than four times $size_kb KiB"
    failed=1
  fi
fi
# Within twice its size: a message naming the file, and status 1.
if [ $sanitized = 0 ]; then
  status=$(run $((2 * size_kb)))
  if [ "$status" != 1 ] || ! grep -q '^メモリが足りません: .*notes.txt$' err; then
    echo "FAIL: within twice the file's size: status $status (1 expected), errors '$(head -c 300 err)'"
    failed=1
  fi
fi
# A resource file as large as the address space allowed: a message naming
# it, and status 1.
if [ $sanitized = 0 ]; then
  head -c $((size_kb * 1024)) /dev/zero | tr '\0' '#' >big.rsc
  (ulimit -v "$size_kb" && exec "$bin" +big /g 2000 1 1) >out 2>err
  status=$?
  if [ "$status" != 1 ] || [ "$(cat err)" != "メモリが足りません: ファイルの読み込み中: big.rsc" ]; then
    echo "FAIL: a resource file of the size of the address space: status $status (1 expected), errors '$(head -c 300 err)'"
    failed=1
  fi
fi
[ $failed = 0 ] && echo "comment file memory: passed"
exit $failed
