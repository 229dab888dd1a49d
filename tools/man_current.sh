#!/usr/bin/env bash
# Passes when the manual page in the source tree is the one the build
# writes from the settings table; otherwise shows the difference.
set -u
built=${1:?usage: man_current.sh BUILT_PAGE SOURCE_PAGE}
source=${2:?usage: man_current.sh BUILT_PAGE SOURCE_PAGE}
if diff -u "$source" "$built"; then
  echo "1 passed, 0 failed"
  exit 0
fi
echo "$source differs from the page the build writes from the settings table;"
echo "bring it up to date with: cmake --build BUILD_DIRECTORY --target update-man"
echo "0 passed, 1 failed"
exit 1
