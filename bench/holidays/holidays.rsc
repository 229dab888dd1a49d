# Kept in bench/ as it shipped in examples/, for the measurement of comment
# files of month-name dates (bench/instructions.sh, bench/comment_bench.cpp);
# the holidays are the layout letters y and Y now.
# holidays.rsc: notes Japan's national holidays on the day-number line.
#
# Load it with the word +holidays; resource files are found in the current
# directory or in a directory of ZARNPATH, for example:
#     ZARNPATH=examples zarnlt +holidays 2026 1 12
# It names the comment file holidays.txt (looked up the same way) and ends
# the long day-number line with the annotation marker ^, where the name of
# the day's holiday is then appended.

comment: "holidays.txt"
# The built-in day-number line with the marker at its end; ';' keeps the
# other entries of dfmt.
dfmt: "ユリウス通日%10ld  （%s） %s%s^" ;
