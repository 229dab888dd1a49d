# holiday_grid.rsc: a month grid with the national holidays in brackets.
#
# Load it with the word +holiday_grid and give a daily repeat, for example
# the days of May 2026:
#     zarnlt +holiday_grid 2026 5 1 '*(31)'
# Each day prints one line in compact form that begins with '*', so that
# the month form draws it as a cell: the Unix-style stamp (u, which gives
# the weekday, the day at bytes 9 and 10, and the title texts) and, on a
# holiday only, the holiday column (y) in its compact form " Y 名前".
layout: "(*uy)"
# The month form marks the cells whose line matches the first pattern of
# forms: here a line that holds the holiday column. A marked cell is put
# between the second and third texts, any other between the fourth and
# fifth, each four characters wide with the day.
forms: "* Y *" "[" "]" " " " "
