#!/usr/bin/python3
"""Reads the record formats of zarnlt with real readers and checks the bytes.

Usage: record_check.py ics|csv|json|jsonl FILE
Prints the records read, one a line, as JSON (date, kind, name and the rest),
so that the calling test compares what a reader sees; exits with status 1 and
a message when a reader refuses the file or a byte rule is broken.

iCalendar is parsed by Debian's python3-icalendar, and because a tolerant
reader accepts broken feeds, the byte rules of RFC 5545 are checked here as
well: CRLF only, no line over 75 octets, folds on character boundaries, one
UID, DTSTAMP and DTSTART per event, unique UIDs, DTEND after DTSTART, TEXT
values escaped. CSV is read by Python's csv module (RFC 4180: CRLF, a header),
JSON by the json module, strictly (no NaN, no duplicate keys).
"""
import csv
import datetime
import io
import json
import re
import sys


def fail(message):
    print("record_check: " + message, file=sys.stderr)
    sys.exit(1)


def check_ics_bytes(data):
    if b"\n" in data.replace(b"\r\n", b"") or b"\r" in data.replace(b"\r\n", b""):
        fail("a line end that is not CRLF")
    if not data.endswith(b"\r\n"):
        fail("the feed does not end with CRLF")
    physical = data[:-2].split(b"\r\n")
    for number, line in enumerate(physical, 1):
        if len(line) > 75:
            fail("line %d has %d octets" % (number, len(line)))
        try:
            line.decode("utf-8", errors="strict")
        except UnicodeDecodeError:
            fail("line %d is folded inside a UTF-8 sequence" % number)
    # Unfolded content lines.
    lines = []
    for line in physical:
        if line.startswith(b" ") or line.startswith(b"\t"):
            if not lines:
                fail("the feed begins with a continuation")
            lines[-1] += line[1:]
        else:
            lines.append(line)
    lines = [line.decode("utf-8") for line in lines]
    if lines[0] != "BEGIN:VCALENDAR" or lines[-1] != "END:VCALENDAR":
        fail("not one calendar")
    for name in ("VERSION:2.0", "CALSCALE:GREGORIAN", "METHOD:PUBLISH", "X-WR-TIMEZONE:Asia/Tokyo"):
        if name not in lines:
            fail("no " + name)
    if not any(line.startswith("PRODID:") for line in lines):
        fail("no PRODID")
    if not any(line.startswith("X-WR-CALNAME:") for line in lines):
        fail("no X-WR-CALNAME")
    uids = set()
    event = None
    for line in lines:
        name, _, value = line.partition(":")
        if line == "BEGIN:VEVENT":
            event = {}
            continue
        if line == "END:VEVENT":
            for key in ("UID", "DTSTAMP", "DTSTART;VALUE=DATE", "DTEND;VALUE=DATE", "SUMMARY"):
                if event.get(key, 0) != 1:
                    fail("an event with %d %s" % (event.get(key, 0), key))
            if event["end"] <= event["start"]:
                fail("DTEND not after DTSTART")
            event = None
            continue
        if name in ("SUMMARY", "CATEGORIES", "X-WR-CALNAME"):
            # TEXT: a backslash escapes one of \ ; , n N; bare ; and , are
            # list separators the program never means.
            i = 0
            while i < len(value):
                c = value[i]
                if c == "\\":
                    if i + 1 >= len(value) or value[i + 1] not in "\\;,nN":
                        fail("a lone backslash in " + line)
                    i += 2
                    continue
                if c in ";,":
                    fail("an unescaped %r in %s" % (c, line))
                i += 1
        if event is None:
            continue
        event[name] = event.get(name, 0) + 1
        if name == "UID":
            if value in uids:
                fail("UID twice: " + value)
            uids.add(value)
            if not value.endswith("@zarnlt.invalid"):
                fail("a UID outside the program's domain: " + value)
        elif name == "DTSTAMP":
            if not re.fullmatch(r"\d{8}T\d{6}Z", value):
                fail("DTSTAMP not in UTC: " + value)
        elif name == "DTSTART;VALUE=DATE":
            event["start"] = datetime.datetime.strptime(value, "%Y%m%d").date()
        elif name == "DTEND;VALUE=DATE":
            event["end"] = datetime.datetime.strptime(value, "%Y%m%d").date()


def read_ics(data):
    check_ics_bytes(data)
    import icalendar

    calendar = icalendar.Calendar.from_ical(data)
    out = []
    for event in calendar.walk("VEVENT"):
        start = event.decoded("DTSTART")
        end = event.decoded("DTEND")
        if (end - start).days != 1:
            fail("an event that is not one day")
        out.append({
            "date": start.isoformat(),
            "name": str(event.get("SUMMARY")),
            "category": event.get("CATEGORIES").to_ical().decode("utf-8"),
            "uid": str(event.get("UID")),
            "transp": str(event.get("TRANSP")),
        })
    out.insert(0, {"calendar": str(calendar.get("X-WR-CALNAME"))})
    return out


def read_csv(data):
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    text = data.decode("utf-8", errors="strict")
    if text and not text.endswith("\r\n"):
        fail("the last row does not end with CRLF")
    # Outside quoted fields every line ends in CRLF.
    if re.search(r"(?<!\r)\n|\r(?!\n)", re.sub(r'"(?:[^"]|"")*"', "", text)):
        fail("a line end that is not CRLF")
    rows = list(csv.reader(io.StringIO(text, newline=""), strict=True))
    if not rows:
        fail("no header")
    header = rows[0]
    if header[:4] != ["date", "kind", "name", "time"]:
        fail("header " + ",".join(header))
    out = []
    for row in rows[1:]:
        if len(row) != len(header):
            fail("a row of %d fields under %d: %r" % (len(row), len(header), row))
        if not row or not any(row):
            fail("an empty row")
        datetime.date.fromisoformat(row[0])
        out.append(dict(zip(header, row)))
    return out


def strict_object(pairs):
    keys = [k for k, _ in pairs]
    if len(keys) != len(set(keys)):
        fail("a key twice: %r" % keys)
    return dict(pairs)


def refuse_constant(name):
    fail("a constant JSON does not have: " + name)


def check_record(record):
    for key in ("date", "kind"):
        if key not in record:
            fail("a record without " + key)
    datetime.date.fromisoformat(record["date"])
    if "time" in record:
        instant = datetime.datetime.fromisoformat(record["time"])
        if instant.utcoffset() != datetime.timedelta(hours=9):
            fail("a time not in +09:00: " + record["time"])
        if instant.date().isoformat() != record["date"]:
            fail("a time on another day: " + record["time"])


def read_json(data, lines):
    text = data.decode("utf-8", errors="strict")
    decode = lambda t: json.loads(t, object_pairs_hook=strict_object, parse_constant=refuse_constant)
    if lines:
        if text and not text.endswith("\n"):
            fail("the last line has no line end")
        records = [decode(line) for line in text.splitlines()]
    else:
        records = decode(text)
        if not isinstance(records, list):
            fail("not an array")
    for record in records:
        check_record(record)
    return records


def main():
    if len(sys.argv) != 3:
        fail("usage: record_check.py ics|csv|json|jsonl FILE")
    kind, path = sys.argv[1], sys.argv[2]
    with open(path, "rb") as f:
        data = f.read()
    if kind == "ics":
        records = read_ics(data)
    elif kind == "csv":
        records = read_csv(data)
    elif kind in ("json", "jsonl"):
        records = read_json(data, kind == "jsonl")
    else:
        fail("unknown format " + kind)
    for record in records:
        print(json.dumps(record, ensure_ascii=False, sort_keys=False))


main()
