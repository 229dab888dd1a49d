#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while.
# Usage: tools/fuzz.sh [seconds per target, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DZARNLT_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
for source in tests/fuzz/*_fuzz.cpp; do
  target=$(basename "$source" .cpp)
  cmake --build build-fuzz -j 4 --target "$target"
  mkdir -p "build-fuzz/corpus/$target"
  "build-fuzz/$target" -max_total_time="$seconds" -max_len=1024 "build-fuzz/corpus/$target"
done
