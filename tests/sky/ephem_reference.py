"""The sky of 1990-2030 from a second ephemeris (PyEphem, Debian's
python3-ephem), for tests/calendar/sky_ephem_test.cpp:

  phase  QUARTER  JD_UT          every 朔弦望 of 1990-2030
  sun    PLACE  DAY  RISE  SET   the Sun's rise and set (JD UT, or -) at
                                 Tokyo, Sapporo and Naha, every day of 2026

QUARTER is 0 new moon ... 3 last quarter; DAY the civil day number (JST).
PyEphem's phases are those of the apparent geocentric longitudes; its rise
and set here the upper limb at the horizon less 35'08", with its own
refraction switched off (pressure 0), seen from the place at sea level.
"""
import sys

import ephem

DUBLIN = 2415020.0  # ephem.Date is days from the JD 2415020.0
PLACES = [
    # The observatory's point; the prefectural offices of data/places.tsv.
    ("tokyo", "35:39:27.7", "139:44:29.27"),
    ("sapporo", "43.063968", "141.347899"),
    ("naha", "26.212401", "127.680932"),
]


def main():
    out = sys.stdout
    finders = [ephem.next_new_moon, ephem.next_first_quarter_moon, ephem.next_full_moon, ephem.next_last_quarter_moon]
    start, end = ephem.Date("1990/01/01"), ephem.Date("2031/01/01")
    for quarter, find in enumerate(finders):
        d = start
        while True:
            d = find(d)
            if d >= end:
                break
            out.write("phase\t%d\t%.8f\n" % (quarter, d + DUBLIN))
    for name, lat, lon in PLACES:
        obs = ephem.Observer()
        obs.lat, obs.lon = lat, lon
        obs.elevation = 0
        obs.pressure = 0
        obs.horizon = "-0:35:08"
        sun = ephem.Sun()
        jd0 = int(ephem.julian_date(ephem.Date("2026/01/01 12:00")))
        for n in range(365):
            day = jd0 + n
            midnight = day - 0.5 - 9.0 / 24 - DUBLIN  # 0:00 JST, as an ephem date
            obs.date = midnight
            cells = []
            for find in (obs.next_rising, obs.next_setting):
                try:
                    t = find(sun)
                    cells.append("%.8f" % (t + DUBLIN) if t < midnight + 1 else "-")
                except (ephem.AlwaysUpError, ephem.NeverUpError):
                    cells.append("-")
            out.write("sun\t%s\t%d\t%s\t%s\n" % (name, day, cells[0], cells[1]))


if __name__ == "__main__":
    main()
