# japanese.rsc: a layout of Japanese columns only, with Japan's holidays.
#
# Load it with the word +japanese; resource files are found in the current
# directory or in a directory of ZARNPATH, for example:
#     ZARNPATH=examples zarnlt +japanese 2026 1 12
# Each day then shows the day-number line with its weekday and its stem and
# branch (d), and the date named in the Japanese eras with the traditional
# month name (w), framed by lines of '='. holidays.rsc is loaded too, so
# that holidays are named on the day-number line.

layout: "d-w"
command: +holidays ;
