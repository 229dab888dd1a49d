"""Reads an HTML page of zarnlt back with a strict HTML5 parser.

html_check.py page FILE      parses FILE strictly (Debian's python3-html5lib)
                             and checks what a self-contained page must hold:
                             UTF-8 only, lang="ja", a UTF-8 charset, no script,
                             no attribute that loads or links anything, no
                             http: or https: anywhere. Prints the pages it
                             holds as JSON, one a line: the title, the weekday
                             heading and the rows of cells (date, classes,
                             the texts under the day number).
html_check.py png FILE       checks that a PNG screenshot is not blank: it
                             decodes the image (zlib and the PNG filters) and
                             prints the share of pixels that are not the
                             paper's white, and the counts of red and blue
                             ones, as JSON.

Errors go to standard error with status 1.
"""

import json
import struct
import sys
import zlib

NS = "{http://www.w3.org/1999/xhtml}"


def fail(message):
    print(message, file=sys.stderr)
    sys.exit(1)


def text_of(element):
    return "".join(element.itertext()).strip()


def classes(element):
    return element.get("class", "").split()


def page(path):
    import html5lib

    data = open(path, "rb").read()
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as e:
        fail(f"not UTF-8: {e}")
    lowered = text.lower()
    for word in ("http:", "https:", "<script", "javascript:", "@import", "url("):
        if word in lowered:
            fail(f"holds {word!r}")
    parser = html5lib.HTMLParser(strict=True, namespaceHTMLElements=True)
    try:
        root = parser.parse(data, transport_encoding="utf-8")
    except Exception as e:  # html5lib raises ParseError in strict mode
        fail(f"HTML5 parse error: {e}")
    if parser.errors:
        fail(f"HTML5 parse errors: {parser.errors}")
    if not text.startswith("<!DOCTYPE html>"):
        fail("no <!DOCTYPE html> first")
    if root.get("lang") != "ja":
        fail("the html element has no lang=\"ja\"")
    metas = [m for m in root.iter(NS + "meta") if m.get("charset")]
    if [m.get("charset").lower() for m in metas] != ["utf-8"]:
        fail("no one meta charset=utf-8")
    for element in root.iter():
        tag = element.tag.replace(NS, "") if isinstance(element.tag, str) else ""
        if tag in ("script", "link", "img", "iframe", "object", "embed", "base", "form", "noscript"):
            fail(f"holds <{tag}>")
        for name in element.keys():
            if name in ("src", "href", "srcset", "action", "style", "background") or name.startswith("on"):
                fail(f"<{tag}> has the attribute {name}")
    styles = list(root.iter(NS + "style"))
    if len(styles) != 1:
        fail(f"{len(styles)} style elements, one expected")
    titles = [text_of(t) for t in root.iter(NS + "title")]
    print(json.dumps({"document": titles[0] if titles else "", "style": styles[0].text}, ensure_ascii=False))
    for section in root.iter(NS + "section"):
        h1 = section.find(NS + "h1")
        out = {"kind": " ".join(classes(section)), "id": section.get("id"), "title": text_of(h1) if h1 is not None else ""}
        tables = []
        for table in section.iter(NS + "table"):
            head = [text_of(th) for th in table.iter(NS + "th")]
            head_classes = [" ".join(classes(th)) for th in table.iter(NS + "th")]
            rows = []
            for tr in table.find(NS + "tbody").iter(NS + "tr"):
                row = []
                for td in tr.iter(NS + "td"):
                    number = None
                    texts = []
                    for div in td.iter(NS + "div"):
                        if "n" in classes(div):
                            number = text_of(div)
                        elif "t" in classes(div):
                            texts.append([c for c in classes(div) if c != "t"][0] + ":" + text_of(div))
                    if number is None:
                        number = text_of(td)
                    row.append({"date": td.get("data-date"), "class": classes(td), "n": number, "t": texts,
                                "title": td.get("title")})
                rows.append(row)
            tables.append({"head": head, "head_class": head_classes, "rows": rows})
        out["tables"] = tables
        out["small"] = [text_of(h2) for h2 in section.iter(NS + "h2")]
        print(json.dumps(out, ensure_ascii=False))


def png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail("not a PNG")
    at = 8
    idat = b""
    width = height = depth = colour = interlace = None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        fail(f"PNG of a form not read here: depth {depth}, colour {colour}, interlace {interlace}")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    previous = bytearray(stride)
    pixels = 0
    inked = red = blue = 0
    pos = 0
    for _ in range(height):
        kind = raw[pos]
        line = bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        for x in range(0, stride, channels):
            r, g, bl = line[x], line[x + 1], line[x + 2]
            pixels += 1
            if r < 200 or g < 200 or bl < 200:
                inked += 1
            if r > 150 and g < 90 and bl < 90:
                red += 1
            if bl > 130 and r < 90 and g < 140:
                blue += 1
        previous = line
    print(json.dumps({"width": width, "height": height, "inked": inked / pixels, "red": red, "blue": blue}))


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("page", "png"):
        fail(__doc__)
    {"page": page, "png": png}[sys.argv[1]](sys.argv[2])
