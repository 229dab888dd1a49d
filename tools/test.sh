#!/usr/bin/env bash
# Builds the tool and every test twice, plainly and with AddressSanitizer
# and UndefinedBehaviorSanitizer, runs all tests in both builds, then gives
# each fuzz target a short run.
#
# It first checks what it needs (Debian or Ubuntu package names): cmake,
# make, g++, clang and its fuzzer runtime, GoogleTest, mandoc and groff,
# PyEphem for the system's Python, python3-icalendar (the reader the
# record formats are tested with), and for the HTML pages chromium
# (rendered headless), fonts-noto-cjk (its Japanese font), poppler-utils
# (pdfinfo counts the printed pages) and python3-html5lib (the strict HTML5
# parser).
# What is missing is installed with apt-get when that can be done (as root,
# or through sudo without a password); otherwise one line names every
# missing package and the script ends with status 2 before building
# anything. ZARNLT_JOBS sets the number of parallel jobs (all cores).
set -euo pipefail
cd "$(dirname "$0")/.."

# The packages this machine lacks, in one line.
missing_packages() {
  local need=() tmp
  command -v cmake >/dev/null || need+=(cmake)
  command -v make >/dev/null || need+=(make)
  if command -v g++ >/dev/null; then
    # GoogleTest: its header must compile with the compiler of the builds.
    printf '#include <gtest/gtest.h>\n' | g++ -std=c++20 -fsyntax-only -x c++ - >/dev/null 2>&1 ||
      need+=(libgtest-dev)
  else
    need+=(g++ libgtest-dev)
  fi
  if command -v clang++ >/dev/null; then
    # The fuzz targets link libFuzzer from the clang runtime.
    tmp=$(mktemp -d)
    printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
      > "$tmp/probe.cpp"
    clang++ -fsanitize=fuzzer,address,undefined "$tmp/probe.cpp" -o "$tmp/probe" >/dev/null 2>&1 || need+=(libclang-rt-dev)
    rm -rf "$tmp"
  else
    need+=(clang libclang-rt-dev)
  fi
  # The reference tests run the system's Python with PyEphem (a Python of
  # another installation earlier on the PATH does not see Debian's modules).
  /usr/bin/python3 -c 'import ephem' >/dev/null 2>&1 || need+=(python3-ephem)
  command -v mandoc >/dev/null || need+=(mandoc)
  command -v groff >/dev/null || need+=(groff-base)
  # The system's Python, where Debian installs its modules.
  { [ -x /usr/bin/python3 ] && /usr/bin/python3 -c 'import icalendar' 2>/dev/null; } || need+=(python3-icalendar)
  command -v chromium >/dev/null || need+=(chromium)
  [ -d /usr/share/fonts/opentype/noto ] && ls /usr/share/fonts/opentype/noto/NotoSansCJK* >/dev/null 2>&1 ||
    need+=(fonts-noto-cjk)
  command -v pdfinfo >/dev/null || need+=(poppler-utils)
  { [ -x /usr/bin/python3 ] && /usr/bin/python3 -c 'import html5lib' 2>/dev/null; } || need+=(python3-html5lib)
  echo "${need[*]}"
}

missing=$(missing_packages)
if [ -n "$missing" ]; then
  sudo=()
  can_install=0
  if command -v apt-get >/dev/null; then
    if [ "$(id -u)" = 0 ]; then
      can_install=1
    elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
      can_install=1
      sudo=(sudo -n)
    fi
  fi
  if [ $can_install = 1 ]; then
    echo "tools/test.sh: installing $missing"
    # shellcheck disable=SC2086
    "${sudo[@]}" apt-get update -q &&
      "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing || true
    missing=$(missing_packages)
  fi
  if [ -n "$missing" ]; then
    echo "tools/test.sh: missing packages: $missing (install them: sudo apt-get install $missing)" >&2
    exit 2
  fi
fi

jobs=${ZARNLT_JOBS:-$(nproc 2>/dev/null || echo 2)}
for variant in plain sanitize; do
  dir=build-test-$variant
  # The install test installs into the build's own prefix, where the
  # program then finds its installed examples.
  flags=(-DCMAKE_BUILD_TYPE=Debug -DZARNLT_TESTS=ON -DCMAKE_INSTALL_PREFIX="$PWD/$dir/install-prefix")
  [ "$variant" = sanitize ] && flags+=(-DZARNLT_SANITIZE=ON)
  cmake -S . -B "$dir" "${flags[@]}" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure
done
# The fuzz targets, each a short bounded run over its seed corpus.
./tools/fuzz.sh --smoke
