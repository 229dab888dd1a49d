#!/usr/bin/env bash
# Lists every #include "..." under src/ that points to a higher layer and is
# not on the allowlist below; exits 1 when there is any. The layers, from the
# ground up: platform, settings, calendar, lunisolar, input, output, driver.
# Usage: check_layers.sh [source directory, default src/]
set -euo pipefail
cd "${1:-$(dirname "$0")/../src}"

layers=(platform settings calendar lunisolar input output driver)

# Upward calls the program needs, each through one narrow header:
#   the calendar choice asks the era lookup when the variable v is set;
#   the era lookup lists its entries through the line pipeline;
#   a resource file applies its command words.
allow=(
  "calendar/western.cpp lunisolar/era_lookup.h"
  "lunisolar/* output/print_line.h"
  "settings/* driver/apply_word.h"
)

rank() {
  local i
  for i in "${!layers[@]}"; do
    [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }
  done
  echo -1
}

allowed() {
  local file=$1 header=$2 entry pattern target
  for entry in "${allow[@]}"; do
    pattern=${entry% *}
    target=${entry#* }
    # shellcheck disable=SC2053
    [[ $file == $pattern && $header == "$target" ]] && return 0
  done
  return 1
}

status=0
while IFS= read -r file; do
  from=$(rank "${file%%/*}")
  while IFS= read -r header; do
    to=$(rank "${header%%/*}")
    if [ "$to" -lt 0 ] || [ "$from" -lt 0 ]; then
      echo "$file: includes \"$header\" outside the known layers"
      status=1
    elif [ "$to" -gt "$from" ] && ! allowed "$file" "$header"; then
      echo "$file: includes \"$header\" from a higher layer"
      status=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find . -name '*.cpp' -o -name '*.h' | sed 's|^\./||' | sort)
exit $status
