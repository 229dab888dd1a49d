# What the table runners share (sourced): the trimming of fields, the walk
# over the rows of tables that skips blank lines and comments, the standard
# error of a run (in $err), and the count of passed and failed rows.

passed=0 failed=0
err=$(mktemp)
trap 'rm -f "$err"' EXIT

trim() {
  local s=$1
  s=${s#"${s%%[![:space:]]*}"}
  printf '%s' "${s%"${s##*[![:space:]]}"}"
}

# for_each_row 'GLOB' FUNCTION: calls FUNCTION TABLE LINE-NUMBER ROW for
# every row of every table the glob names.
for_each_row() {
  local table row line_no
  for table in $1; do
    line_no=0
    while IFS= read -r row || [ -n "$row" ]; do
      line_no=$((line_no + 1))
      case $row in '' | '#'*) continue ;; esac
      "$2" "$table" "$line_no" "$row"
    done <"$table"
  done
}

# row_result TABLE LINE-NUMBER WORDS WHY WANT-ERR: the row fails with WHY
# (and with the text standard error lacks, when WANT-ERR is not empty and
# not in $err), and passes when there is nothing to say.
row_result() {
  local why=$4
  if [ -n "$5" ] && ! grep -qF -- "$5" "$err"; then
    why="$why stderr lacks '$5': $(cat "$err")"
  fi
  if [ -z "$why" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL $1:$2 ($(trim "$3")): $why"
  fi
}

# The summary line; the status tells whether every row passed.
tables_done() {
  echo "$passed passed, $failed failed"
  [ $failed = 0 ]
}
