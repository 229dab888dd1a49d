#!/usr/bin/env bash
# Builds the tool and every test twice, plainly and with AddressSanitizer
# and UndefinedBehaviorSanitizer, and runs all tests in both builds.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
for variant in plain sanitize; do
  dir=build-test-$variant
  flags=(-DCMAKE_BUILD_TYPE=Debug -DZARNLT_TESTS=ON)
  [ "$variant" = sanitize ] && flags+=(-DZARNLT_SANITIZE=ON)
  cmake -S . -B "$dir" "${flags[@]}" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure
done
# The fuzz targets, each a short bounded run over its seed corpus.
./tools/fuzz.sh --smoke
