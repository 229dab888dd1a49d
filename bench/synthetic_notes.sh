#!/bin/sh
# Writes the synthetic comment file of 1,000 entries that the benchmarks
# and the output comparison of comment-file runs use (fixed holidays, memos
# over ranges of days, weekday rules, text tests) to standard output.
exec awk 'BEGIN {
  split("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec", mon, " ")
  split("Sun Mon Tue Wed Thu Fri Sat", wd, " ")
  split("31 29 31 30 31 30 31 31 30 31 30 31", len, " ")
  print "Holidays and memos"; print "$"
  for (m = 1; m <= 12; m++) for (d = 1; d <= len[m]; d++) printf "=*%s %2d*:holiday-%d-%d\n", mon[m], d, m, d
  for (i = 0; i < 400; i++) {
    y = 1900 + int(i * 274 / 400)
    printf "> %d %d %d&< %d %d %d:memo-%d # a stretch of days\n", y, i % 12 + 1, i % 28 + 1, y, i % 12 + 1, i % 28 + 4 + i % 5, i
  }
  for (i = 0; i < 200; i++) printf "=*%s %s*&=*%d*:rule-%d\n", wd[i % 7 + 1], mon[i % 12 + 1], 1900 + i, i
  for (i = 0; i < 24; i++) printf ">7 %s 1&<7 %s 2:teens-%d\n", mon[i % 12 + 1], mon[i % 12 + 1], i
  for (i = 0; i < 10; i++) printf "=*%s*&~*Sun*&~*Sat*:workday-%d\n", mon[i + 1], i
}'
