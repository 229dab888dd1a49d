#!/bin/sh
# Side-by-side timing of zarnlt and the date tools a user would pick for
# bulk dates (dateutils): one bulk run of 801,467 Gregorian lines and one
# start-up for a single day, both outputs sent to /dev/null, measured by
# hyperfine in one run each. Prints the two ratios zarnlt / peer; at most
# 1.00 means zarnlt is no slower.
#
# Installs nothing. Usage: bench/peers.sh [path/to/zarnlt]
# (default: $ZARNLT, else build/zarnlt of the source tree). Exit status 2
# when a tool is missing, 1 when a run fails.
set -eu
set -f  # the repeat word holds a '*'

here=$(cd "$(dirname "$0")/.." && pwd)
zarnlt=${1:-${ZARNLT:-$here/build/zarnlt}}

missing=
command -v hyperfine >/dev/null 2>&1 || missing="$missing hyperfine"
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

# The same number of lines from both: 1900-01-01 .. 4094-05-04 are 801,467 days.
lines=801467
bulk_z="$zarnlt 1900 1 1 '*($lines)' /g"
bulk_p="$dseq 1900-01-01 4094-05-04"
start_z="$zarnlt 2000 1 1 /g"
start_p="$dconv today"

got_z=$("$zarnlt" 1900 1 1 "*($lines)" /g | wc -l)
got_p=$($bulk_p | wc -l)
if [ "$got_z" -ne "$lines" ] || [ "$got_p" -ne "$lines" ]; then
  echo "peers.sh: line counts differ: zarnlt $got_z, dseq $got_p, wanted $lines" >&2
  exit 1
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM

# Runs both commands in one hyperfine run; prints the means and the ratio.
compare() {
  name=$1 runs=$2 warm=$3 ours=$4 peer=$5
  if ! hyperfine --shell=none --output=null --style=none --warmup "$warm" --runs "$runs" \
    --export-csv "$tmp/$name.csv" "$ours" "$peer" >"$tmp/$name.log" 2>&1; then
    cat "$tmp/$name.log" >&2
    exit 1
  fi
  # CSV rows: command,mean,stddev,median,user,system,min,max (seconds); the
  # mean is counted from the end, as the command may hold a comma.
  awk -F, -v name="$name" 'NR == 2 { z = $(NF - 6) } NR == 3 { p = $(NF - 6) }
    END { printf "%-9s zarnlt %9.3f ms   peer %9.3f ms   ratio %.2f\n", name, z * 1000, p * 1000, z / p }' \
    "$tmp/$name.csv"
}

echo "bulk:    $bulk_z   vs   $bulk_p"
echo "startup: $start_z   vs   $start_p"
compare bulk 20 3 "$bulk_z" "$bulk_p"
compare startup 300 30 "$start_z" "$start_p"
