# reminders.rsc: notes your own days (anniversaries, paydays, recurring
# duties) on the day-number line.
#
# Load it with the word +reminders; resource files are found in the current
# directory or in a directory of ZARNPATH, for example:
#     ZARNPATH=examples zarnlt +reminders 2026 3 14
# It names the comment file reminders.txt (looked up the same way) and ends
# the long day-number line with the annotation marker ^, where the notes of
# the day are then appended.

comment: "reminders.txt"
# The built-in day-number line with the marker at its end; ';' keeps the
# other entries of dfmt.
dfmt: "ユリウス通日%10ld  （%s） %s%s^" ;
