#!/usr/bin/env bash
# Runs the real binary on every case file and compares standard output,
# exit status and (optionally) standard error.
#
# A case file holds header lines, a line "---", then the exact expected
# standard output:
#   args: WORDS          shell words of the command line (quoted as in sh)
#   env: NAME=VALUE      an environment variable (may repeat)
#   status: N            expected exit status (default 0)
#   stderr: TEXT         text that standard error must contain
#   stdout: any          do not compare standard output
#   same: WORDS          expect the output of the binary run with WORDS
#   envb: NAME=VALUE     the same, with printf %b escapes (\n, \033) in VALUE
#   argv0: TEXT          argument 0 of the run (printf %b escapes)
#   path: DIR            a directory put first on PATH (relative to cases/)
#   stdin: FILE          standard input of the run (default /dev/null)
# Runs get a clean environment with LANG=C.UTF-8 and TZ=JST: TZ is the
# zone the u column shows, and unset it would be the machine's own.
set -u
bin=$(realpath "${1:?usage: run_cli.sh BINARY}")
cd "$(dirname "$0")"
passed=0 failed=0
for case in cases/*.case; do
  args="" status=0 err="" compare=1 envs=() same="" argv0="" first_path="" input=/dev/null
  while IFS= read -r line; do
    [ "$line" = "---" ] && break
    case $line in
      args:*) args=${line#args: } ;;
      env:*) envs+=("${line#env: }") ;;
      envb:*) envs+=("$(printf '%b' "${line#envb: }")") ;;
      argv0:*) argv0=$(printf '%b' "${line#argv0: }") ;;
      path:*) first_path=$(realpath "cases/${line#path: }"):;;
      status:*) status=${line#status: } ;;
      stderr:*) err=${line#stderr: } ;;
      stdout:*) compare=0 ;;
      same:*) same=${line#same: } ;;
      stdin:*) input=${line#stdin: } ;;
    esac
  done < "$case"
  expected=$(sed '1,/^---$/d' "$case"; echo x)
  if [ -n "$same" ]; then
    eval "set -- $same"
    expected=$(env -i PATH="$PATH" LANG=C.UTF-8 TZ=JST "$bin" "$@" 2>/dev/null; echo x)
  fi
  eval "set -- $args"
  if [ -n "$argv0" ]; then
    actual=$(env -i PATH="$first_path$PATH" LANG=C.UTF-8 TZ=JST "${envs[@]}" bash -c 'exec -a "$0" "$@"' "$argv0" "$bin" "$@" \
      <"$input" 2>/tmp/zarnlt-cli-err.$$; echo "x$?")
  else
    actual=$(env -i PATH="$first_path$PATH" LANG=C.UTF-8 TZ=JST "${envs[@]}" "$bin" "$@" <"$input" 2>/tmp/zarnlt-cli-err.$$; echo "x$?")
  fi
  got_status=${actual##*x}
  actual_out=${actual%x*}x
  why=""
  [ "$got_status" = "$status" ] || why="status $got_status, expected $status"
  if [ $compare = 1 ] && [ "$actual_out" != "$expected" ]; then
    why="$why; stdout differs:"$'\n'"$(diff <(printf '%s' "$expected") <(printf '%s' "$actual_out"))"
  fi
  if [ -n "$err" ] && ! grep -qF -- "$err" /tmp/zarnlt-cli-err.$$; then
    why="$why; stderr lacks '$err': $(cat /tmp/zarnlt-cli-err.$$)"
  fi
  if [ -z "$why" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL ${case}: $why"
  fi
done
rm -f /tmp/zarnlt-cli-err.$$
echo "$passed passed, $failed failed"
[ $failed = 0 ]
