# What the table runners share (sourced): the trimming of fields, and the
# walk over the rows of tables that skips blank lines and comments.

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
