# japanese.rsc: a layout of Japanese columns only, with Japan's holidays.
#
# Load it with the word +japanese; resource files are found in the current
# directory or in a directory of ZARNPATH, for example:
#     ZARNPATH=examples zarnlt +japanese 2026 1 12
# Each day then shows the day-number line with its weekday and its stem and
# branch (d), the date named in the Japanese eras with the traditional
# month name (w), and on a holiday its name (y), framed by lines of '='.
# For notes of your own on the day-number line, load reminders.rsc as well
# (+japanese +reminders).

layout: "d-wy"
