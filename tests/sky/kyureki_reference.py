#!/usr/bin/python3
"""The computed 旧暦 and the solar terms against an independent ephemeris.

Usage: kyureki_reference.py ZARNLT DIGEST MANUAL [--write]

- digest: the program's computed 旧暦 of the years 1873 to 2100, a line a
  year (its new-year day, its leap month, the lengths of its months), must
  equal the checked-in DIGEST, so that a change of the astronomy shows in
  review as a change of data. --write writes the digest instead.
- new moons: every new moon of 1873 to 2100 (PyEphem, Debian python3-ephem)
  falls on the JST day where the program begins a month;
- 中気: every 中気 (solar longitude a multiple of 30 degrees) falls on the
  JST day where the program prints it, and every one of the 24 terms at the
  minute the program prints, within a minute;
- the events that miss the day lie within a minute of JST midnight, and
  the manual MANUAL names each event that lies there.
Exit status 0 when all hold, 1 otherwise, 77 when PyEphem is missing.
"""
import math
import subprocess
import sys

try:
    import ephem
except ImportError:
    print("kyureki_reference: python3-ephem is not installed", file=sys.stderr)
    sys.exit(77)

FIRST, LAST = 1873, 2100
JST = 9 * ephem.hour
# The terms in the order of the program's names, 0 = 小寒 (285 degrees).
TERMS = ["小寒", "大寒", "立春", "雨水", "啓蟄", "春分", "清明", "穀雨", "立夏", "小満", "芒種", "夏至",
         "小暑", "大暑", "立秋", "処暑", "白露", "秋分", "寒露", "霜降", "立冬", "小雪", "大雪", "冬至"]


def jdn_of_gregorian(y, m, d):
    a = (14 - m) // 12
    y2, m2 = y + 4800 - a, m + 12 * a - 3
    return d + (153 * m2 + 2) // 5 + 365 * y2 + y2 // 4 - y2 // 100 + y2 // 400 - 32045


def gregorian_of_jdn(j):
    a = j + 32044
    b = (4 * a + 3) // 146097
    c = a - 146097 * b // 4
    d = (4 * c + 3) // 1461
    e = c - 1461 * d // 4
    m = (5 * e + 2) // 153
    return 100 * b + d - 4800 + m // 10, m + 3 - 12 * (m // 10), e - (153 * m + 2) // 5 + 1


def iso(j):
    return "%04d-%02d-%02d" % gregorian_of_jdn(j)


def jst_day(date):
    """The JST civil day (a day number) of an ephem instant (UT)."""
    return int(math.floor(float(date) + 2415020 + 0.5 + 9 / 24.0))


def seconds_from_midnight(date):
    """Signed seconds from the nearest JST midnight."""
    x = (float(date) + 0.5 + 9 / 24.0) % 1.0
    return (x if x < 0.5 else x - 1.0) * 86400


def run(zarnlt, *words):
    out = subprocess.run([zarnlt, *words], check=True, stdout=subprocess.PIPE,
                         env={"LANG": "C.UTF-8", "PATH": "/usr/bin:/bin"}).stdout
    return out.decode("utf-8").splitlines()


def program_months(zarnlt):
    """(day number, lunar year, month (negative: leap), day) of every day."""
    start, end = jdn_of_gregorian(FIRST, 1, 1), jdn_of_gregorian(LAST + 1, 3, 31)
    y, m, d = gregorian_of_jdn(start)
    days = []
    for line in run(zarnlt, "/(dK)", str(y), str(m), str(d), "*(%d)" % (end - start + 1)):
        f = line.split()
        k = f.index("K")
        days.append((int(f[1]), int(f[k + 1]), int(f[k + 2]), int(f[k + 3])))
    return days


def digest(days):
    years = {}
    for j, y, m, d in days:
        if d == 1:
            years.setdefault(y, []).append([j, m, 0])
        if y in years:
            years[y][-1][2] = d
    lines = ["# The computed 旧暦 of 1873 to 2100, written by tests/sky/kyureki_reference.py --write from this program's own",
             "# astronomy (the K column): a change of the astronomy shows here as a change of data.",
             "# year\tnew year\tleap\tmonth lengths (大 30, 小 29), the leap month in its place"]
    for y in range(FIRST, LAST + 1):
        months = years[y]
        leap = [-m for _, m, _ in months if m < 0]
        lines.append("%d\t%s\t%s\t%s" % (y, iso(months[0][0]), "閏%d" % leap[0] if leap else "-",
                                        "".join("大" if n == 30 else "小" for _, _, n in months)))
    return "\n".join(lines) + "\n"


def program_terms(zarnlt):
    """{(year, term index): (day number, minutes after midnight)}."""
    start, end = jdn_of_gregorian(FIRST, 1, 1), jdn_of_gregorian(LAST, 12, 31)
    terms = {}
    for line in run(zarnlt, "/(ds)", str(FIRST), "1", "1", "*(%d)" % (end - start + 1)):
        f = line.split()
        if "S" not in f:
            continue
        k = f.index("S")
        if f[k + 1] not in TERMS or len(f) < k + 3 or ":" not in f[k + 2]:
            continue
        j = int(f[1])
        hh, mm = f[k + 2].split(":")
        terms[(gregorian_of_jdn(j)[0], TERMS.index(f[k + 1]))] = (j, int(hh) * 60 + int(mm))
    return terms


def sun_longitude(date):
    s = ephem.Sun()
    s.compute(date)
    return math.degrees(ephem.Ecliptic(ephem.Equatorial(s.ra, s.dec, epoch=date), epoch=date).lon)


def term_instant(year, k):
    """The instant (ephem date, UT) of term k of a year."""
    target = (285 + 15 * k) % 360
    guess = ephem.Date("%d/1/6" % year) + k * 365.2422 / 24
    lo, hi = ephem.Date(guess - 4), ephem.Date(guess + 4)
    for _ in range(40):
        mid = ephem.Date((lo + hi) / 2)
        if (sun_longitude(mid) - target + 180) % 360 - 180 < 0:
            lo = mid
        else:
            hi = mid
    return ephem.Date((lo + hi) / 2)


def main():
    zarnlt, digest_path, manual_path = sys.argv[1:4]
    write = "--write" in sys.argv[4:]
    days = program_months(zarnlt)
    text = digest(days)
    if write:
        with open(digest_path, "w", encoding="utf-8") as f:
            f.write(text)
        return 0
    faults = []
    with open(digest_path, encoding="utf-8") as f:
        if f.read() != text:
            faults.append("the computed 旧暦 differs from %s (run with --write to see the change)" % digest_path)
    manual = open(manual_path, encoding="utf-8").read().replace("\\-", "-")
    near = []  # events within a minute of midnight

    month_starts = {j for j, _, _, d in days if d == 1}
    first, last = jdn_of_gregorian(FIRST, 1, 29), jdn_of_gregorian(LAST, 12, 31)
    moon = ephem.next_new_moon(ephem.Date("%d/1/20" % FIRST))
    count = 0
    while jst_day(moon) <= last:
        count += 1
        day = jst_day(moon)
        off = seconds_from_midnight(moon)
        if abs(off) <= 60:
            near.append(("新月", moon, off))
        elif day not in month_starts and first <= day:
            faults.append("new moon %s JST: the program begins no month that day" % ephem.Date(moon + JST))
        moon = ephem.next_new_moon(ephem.Date(moon + 1))
    starts = len([j for j in month_starts if first <= j <= last])
    if starts != count:
        faults.append("%d new moons, %d months begun" % (count, starts))

    terms = program_terms(zarnlt)
    worst = 0.0
    for year in range(FIRST, LAST + 1):
        for k in range(24):
            t = term_instant(year, k)
            got = terms.get((year, k))
            off = seconds_from_midnight(t)
            if got is None:
                faults.append("%d %s: not printed" % (year, TERMS[k]))
                continue
            j, minutes = got
            # The printed minute against the instant: rounded to the minute,
            # so within a minute of it.
            printed = j - 2415020 - 0.5 - 9 / 24.0 + minutes / 1440.0
            diff = (printed - float(t)) * 86400
            worst = max(worst, abs(diff))
            if abs(off) <= 60 and k % 2 == 1:
                near.append((TERMS[k], t, off))
            elif k % 2 == 1 and j != jst_day(t):
                faults.append("%d %s %s JST: printed on %s" % (year, TERMS[k], ephem.Date(t + JST), iso(j)))
            if abs(diff) > 60:
                faults.append("%d %s: printed %02d:%02d, the ephemeris %s JST" % (
                    year, TERMS[k], minutes // 60, minutes % 60, ephem.Date(t + JST)))
    for name, t, off in near:
        j = jst_day(t)
        if iso(j) not in manual and iso(j - 1) not in manual:
            faults.append("%s %s JST (%+.0f s from midnight) is not listed in the manual" % (
                name, ephem.Date(t + JST), off))
    for f in faults[:40]:
        print("kyureki_reference:", f)
    print("kyureki_reference: %d new moons, %d terms, largest difference of a term's minute %.0f s, "
          "%d events within a minute of midnight, %d faults" % (count, 24 * (LAST - FIRST + 1), worst,
                                                                len(near), len(faults)))
    for name, t, off in near:
        print("  near midnight: %s %s JST (%+.0f s)" % (name, ephem.Date(t + JST), off))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
