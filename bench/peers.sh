#!/bin/sh
# Side-by-side measure of zarnlt and the date tools a user would pick for
# bulk dates (dateutils): one bulk run of 801,467 Gregorian lines against
# dateutils.dseq and one start-up for a single day against dateutils.dconv,
# both outputs sent to /dev/null.
#
# Two figures:
# - instructions per line, counted by valgrind's callgrind for both
#   programs over the same bulk run: a count that the machine's load does
#   not move;
# - wall time, the two commands run in turn (zarnlt, peer, peer, zarnlt,
#   ...), each pair giving one ratio zarnlt / peer; printed are the median
#   of those ratios and their spread (lowest, highest, and the middle half).
#   Load that drifts over the run falls on both commands of a pair alike.
#   At most 1.00 means zarnlt is no slower.
#
# The commands run pinned to one core (PEERS_CPU, default the last core this
# process may use) when taskset is there. PEERS_PAIRS sets the number of
# bulk pairs (default 21; the start-up takes ten times as many).
#
# Installs nothing. Usage: bench/peers.sh [path/to/zarnlt]
# (default: $ZARNLT, else build/zarnlt of the source tree). Exit status 2
# when a tool is missing, 1 when a run fails.
set -eu
set -f  # the repeat word holds a '*'

here=$(cd "$(dirname "$0")/.." && pwd)
zarnlt=${1:-${ZARNLT:-$here/build/zarnlt}}
pairs=${PEERS_PAIRS:-21}

missing=
command -v hyperfine >/dev/null 2>&1 || missing="$missing hyperfine"
command -v valgrind >/dev/null 2>&1 || missing="$missing valgrind"
dseq=$(command -v dateutils.dseq || command -v dseq || true)
dconv=$(command -v dateutils.dconv || command -v dconv || true)
if [ -z "$dseq" ] || [ -z "$dconv" ]; then missing="$missing dateutils"; fi
if [ -n "$missing" ]; then
  echo "peers.sh: missing:$missing" >&2
  echo "peers.sh: on Debian or Ubuntu install them with: sudo apt-get install$missing" >&2
  exit 2
fi
if [ ! -x "$zarnlt" ]; then
  echo "peers.sh: no zarnlt binary at $zarnlt (build it, or pass its path)" >&2
  exit 2
fi

pin=
if command -v taskset >/dev/null 2>&1; then
  cpu=${PEERS_CPU:-$(($(nproc) - 1))}
  pin="taskset -c $cpu"
fi

# The same number of lines from both: 1900-01-01 .. 4094-05-04 are 801,467 days.
lines=801467
bulk_z="$zarnlt 1900 1 1 *($lines) /g"
bulk_p="$dseq 1900-01-01 4094-05-04"
start_z="$zarnlt 2000 1 1 /g"
start_p="$dconv today"

got_z=$($bulk_z | wc -l)
got_p=$($bulk_p | wc -l)
if [ "$got_z" -ne "$lines" ] || [ "$got_p" -ne "$lines" ]; then
  echo "peers.sh: line counts differ: zarnlt $got_z, dseq $got_p, wanted $lines" >&2
  exit 1
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM

# Instructions of one command, as callgrind counts them (its "summary" or
# "totals" line: the first event is Ir, instructions executed).
instructions() {
  out=$1
  shift
  # shellcheck disable=SC2086  # the words are split on purpose
  if ! valgrind --tool=callgrind --callgrind-out-file="$tmp/$out.cg" "$@" >/dev/null 2>"$tmp/$out.vg"; then
    cat "$tmp/$out.vg" >&2
    exit 1
  fi
  awk '$1 == "summary:" || $1 == "totals:" { n = $2 } END { print n }' "$tmp/$out.cg"
}

ir_z=$(instructions zarnlt $bulk_z)
ir_p=$(instructions peer $bulk_p)
awk -v z="$ir_z" -v p="$ir_p" -v n="$lines" 'BEGIN {
  printf "instructions per line (callgrind, %d lines): zarnlt %.0f   dseq %.0f   ratio %.2f\n", n, z / n, p / n, z / p }'

# One wall time of a command, in seconds, by hyperfine.
one_run() {
  # shellcheck disable=SC2086
  if ! hyperfine --shell=none --output=null --style=none --runs 1 \
    --export-csv "$tmp/one.csv" "$pin $1" >"$tmp/one.log" 2>&1; then
    cat "$tmp/one.log" >&2
    exit 1
  fi
  # CSV rows: command,mean,...; the mean is counted from the end, as the
  # command may hold a comma.
  awk -F, 'NR == 2 { print $(NF - 6) }' "$tmp/one.csv"
}

# Runs the two commands in turn, n pairs after a warm-up pair, the order
# swapped every pair; prints the median ratio and its spread.
compare() {
  name=$1 n=$2 ours=$3 peer=$4
  one_run "$ours" >/dev/null
  one_run "$peer" >/dev/null
  : >"$tmp/$name.ratios"
  i=0
  while [ "$i" -lt "$n" ]; do
    if [ $((i % 2)) -eq 0 ]; then
      z=$(one_run "$ours")
      p=$(one_run "$peer")
    else
      p=$(one_run "$peer")
      z=$(one_run "$ours")
    fi
    echo "$z $p" >>"$tmp/$name.ratios"
    i=$((i + 1))
  done
  awk '{ print $1 / $2, $1, $2 }' "$tmp/$name.ratios" | sort -g >"$tmp/$name.sorted"
  awk -v name="$name" '
    { r[NR] = $1; z += $2; p += $3 }
    END {
      n = NR
      med = n % 2 ? r[(n + 1) / 2] : (r[n / 2] + r[n / 2 + 1]) / 2
      q1 = r[int((n + 3) / 4)]
      q3 = r[n + 1 - int((n + 3) / 4)]
      printf "%-8s %d pairs: median ratio %.2f   middle half %.2f .. %.2f   all %.2f .. %.2f   (mean zarnlt %.3f ms, peer %.3f ms)\n",
        name, n, med, q1, q3, r[1], r[n], z / n * 1000, p / n * 1000
    }' "$tmp/$name.sorted"
}

echo "bulk:    $bulk_z   vs   $bulk_p"
echo "startup: $start_z   vs   $start_p"
[ -n "$pin" ] && echo "pinned:  $pin"
compare bulk "$pairs" "$bulk_z" "$bulk_p"
compare startup $((pairs * 10)) "$start_z" "$start_p"
