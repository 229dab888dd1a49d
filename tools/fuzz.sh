#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each of them.
#
#   tools/fuzz.sh [SECONDS] [TARGET...]   run each target for SECONDS (60)
#                                         from its corpus in build-fuzz/corpus,
#                                         seeded from tests/fuzz/NAME
#   tools/fuzz.sh --smoke                 a short bounded run of each target
#                                         over its seed corpus (the test run)
#
# Targets are fuzz/NAME_fuzz.cpp. A crash is written to build-fuzz/crashes/;
# every crash found becomes a case in tests/fuzz/NAME once it is mended.
set -euo pipefail
cd "$(dirname "$0")/.."
smoke=0
seconds=60
if [ "${1:-}" = "--smoke" ]; then
  smoke=1
  shift
elif [ -n "${1:-}" ] && [[ $1 =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
dir=build-fuzz
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4
cmake -S . -B "$dir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DZARNLT_FUZZ=ON >/dev/null
cmake --build "$dir" -j "$jobs" >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/*_fuzz.cpp; do
    n=${f##*/}
    targets+=("${n%_fuzz.cpp}")
  done
fi

mkdir -p "$dir/crashes"
status=0
for t in "${targets[@]}"; do
  seeds=tests/fuzz/$t
  mkdir -p "$seeds"
  if [ $smoke = 1 ]; then
    # Every seed once as it is: the bounded run below cuts inputs to
    # max_len, and some seeds are longer.
    if ! "$dir/${t}_fuzz" -timeout=10 "$seeds"/* >"$dir/$t.seeds.log" 2>&1; then
      echo "FAIL fuzz $t seeds (see $dir/$t.seeds.log)"
      tail -20 "$dir/$t.seeds.log"
      status=1
    fi
    # New inputs go to a scratch directory, never into the seed corpus.
    scratch=$(mktemp -d)
    if ! "$dir/${t}_fuzz" -runs=20000 -max_len=256 -timeout=10 -artifact_prefix="$dir/crashes/$t-" \
      "$scratch" "$seeds" >"$dir/$t.log" 2>&1; then
      echo "FAIL fuzz $t (see $dir/$t.log)"
      tail -20 "$dir/$t.log"
      status=1
    else
      echo "fuzz $t: $(grep -Eo 'Done [0-9]+ runs in [0-9]+ second\(s\)' "$dir/$t.log" | tail -1)"
    fi
    rm -rf "$scratch"
  else
    corpus=$dir/corpus/$t
    mkdir -p "$corpus"
    echo "== $t: $seconds s"
    if ! "$dir/${t}_fuzz" -max_total_time="$seconds" -max_len=256 -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$dir/crashes/$t-" "$corpus" "$seeds" 2>&1 | tee "$dir/$t.log" | grep -E '^(#[0-9]+ *DONE|Done|stat::)|ERROR|SUMMARY'; then
      :
    fi
    [ "${PIPESTATUS[0]}" = 0 ] || status=1
  fi
done
exit $status
