#!/usr/bin/env python3
"""Rewrites SJ("text") markers in a C++ source into Shift-JIS byte literals.

The program keeps its built-in texts in Shift-JIS (code page 932). Sources
are UTF-8, so texts with non-ASCII characters are written as SJ("...") while
editing and turned into octal-escaped literals (with the text in a comment)
by this tool:  python3 tools/sjis_escape.py FILE...
"""
import re
import sys

MARK = re.compile(r'SJ\("((?:[^"\\]|\\.)*)"\)')


def escape(text: str) -> str:
    raw = text.replace('\\n', '\n')
    out = []
    for b in raw.encode('cp932'):
        if b >= 0x80:
            out.append('\\%03o' % b)
        elif b == 0x0A:
            out.append('\\n')
        elif chr(b) in '"\\':
            out.append('\\' + chr(b))
        else:
            out.append(chr(b))
    return '"' + ''.join(out) + '"' + ' /* ' + raw.replace('\n', '\\n').replace('*/', '* /') + ' */'


for path in sys.argv[1:]:
    with open(path, encoding='utf-8') as f:
        src = f.read()
    with open(path, 'w', encoding='utf-8') as f:
        f.write(MARK.sub(lambda m: escape(m.group(1)), src))
