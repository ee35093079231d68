#!/usr/bin/python3
"""The text of a PDF that CUPS made from plain text (texttopdf), page by page.

pdftotext cannot read these documents: their font is embedded as an Identity-H CID font
without a ToUnicode map. The text is recovered from the page streams instead: each line is
a "<glyph ids> Tj" at an absolute position, the glyph ids index the embedded TrueType font,
whose glyph order and character map give the characters back (python3-fonttools). Lines
are placed by their position: the line number from the line pitch, the column from the
character width, so that blanks at the start of a line and empty lines come back too.

Usage: pdf_text.py FILE.pdf [TEXT]
Prints each page's lines (trailing blanks removed), pages separated by a form feed line.
With TEXT, a text file with form feeds between its pages (a report or pasted tracks that
discorb wrote to a file, in the PC character set, or any file in UTF-8: read as UTF-8 when
all of it is, as discorb prints it), it instead compares the two page by page (empty lines
at the top and bottom of a page aside: a PDF does not show them), says where they first
differ and exits 1 when they do.
"""

import io
import re
import sys
import zlib

from fontTools.ttLib import TTFont


def objects(data):
    """Object number -> (dictionary text, stream bytes or None)."""
    found = {}
    for match in re.finditer(rb"(\d+) 0 obj(.*?)endobj", data, re.S):
        body = match.group(2)
        stream = None
        s = re.search(rb"stream\r?\n(.*)endstream", body, re.S)
        head = body
        if s:
            head = body[: s.start()]
            stream = s.group(1)
            if b"/FlateDecode" in head:
                stream = zlib.decompressobj().decompress(stream)
        found[int(match.group(1))] = (head.decode("latin-1"), stream)
    return found


def ref(text, key):
    m = re.search(r"/%s\s+(\d+) 0 R" % key, text)
    return int(m.group(1)) if m else None


def named_refs(text, key):
    """The entries of a sub-dictionary such as /XObject << /X1 8 0 R >> (direct or by ref)."""
    m = re.search(r"/%s\s*<<(.*?)>>" % key, text, re.S)
    return dict((n, int(o)) for n, o in re.findall(r"/(\w+)\s+(\d+) 0 R", m.group(1))) if m else {}


class Font:
    def __init__(self, objs, number):
        text = objs[number][0]
        descendant = int(re.search(r"/DescendantFonts\s*\[\s*(\d+) 0 R", text).group(1))
        cid_font = objs[descendant][0]
        w = re.search(r"/DW\s+(\d+)", cid_font)
        self.width = int(w.group(1)) / 1000.0 if w else 0.6
        descriptor = objs[ref(cid_font, "FontDescriptor")][0]
        program = objs[ref(descriptor, "FontFile2")][1]
        font = TTFont(io.BytesIO(program))
        order = font.getGlyphOrder()
        names = {}
        for code, name in font["cmap"].getBestCmap().items():
            names.setdefault(name, chr(code))
        self.chars = [names.get(name, "?") for name in order]

    def decode(self, hexes):
        ids = [int(hexes[i:i + 4], 16) for i in range(0, len(hexes), 4)]
        return "".join(self.chars[i] if i < len(self.chars) else "?" for i in ids)


def fonts_of(objs, resources):
    fonts = {}
    table = named_refs(resources, "Font")
    if not table:
        number = ref(resources, "Font")
        if number is not None:
            table = dict((n, int(o)) for n, o in re.findall(r"/(\w+)\s+(\d+) 0 R", objs[number][0]))
    for name, number in table.items():
        fonts[name] = Font(objs, number)
    return fonts


def runs(objs, content, resources, out):
    """Appends (x, y, font size, horizontal scale, font, text) for each Tj of a stream."""
    fonts = fonts_of(objs, resources)
    forms = named_refs(resources, "XObject")
    x = y = 0.0
    size, scale, font = 12.0, 100.0, None
    tokens = re.findall(rb"<[0-9A-Fa-f]*>|/\w+|[-\d.]+|[A-Za-z*']+", content)
    stack = []
    for token in tokens:
        t = token.decode("latin-1")
        if t == "BT":
            x = y = 0.0
        elif t == "Td":
            x, y = x + float(stack[-2]), y + float(stack[-1])
        elif t == "Tz":
            scale = float(stack[-1])
        elif t == "Tf":
            font, size = fonts.get(stack[-2][1:]), float(stack[-1])
        elif t == "Tj" and stack and stack[-1].startswith("<") and font is not None:
            out.append((x, y, size, scale, font, font.decode(stack[-1][1:-1])))
        elif t == "Do" and stack[-1][1:] in forms:
            head, stream = objs[forms[stack[-1][1:]]]
            runs(objs, stream, head, out)
        if t.isalpha() or t in ("T*", "'"):
            stack = []
        else:
            stack.append(t)


def page_lines(pieces, left):
    if not pieces:
        return []
    pitch = None
    ys = sorted(set(round(p[1], 2) for p in pieces), reverse=True)
    steps = [a - b for a, b in zip(ys, ys[1:]) if a - b > 0.5]
    pitch = min(steps) if steps else 12.0
    top = ys[0]
    lines = {}
    for x, y, size, scale, font, text in pieces:
        number = int(round((top - y) / pitch))
        column = int(round((x - left) / (size * scale / 100.0 * font.width)))
        line = lines.setdefault(number, [])
        line.append((column, text))
    result = []
    for number in range(max(lines) + 1):
        cells = []
        for column, text in sorted(lines.get(number, [])):
            while len(cells) < column:
                cells.append(" ")
            cells[column:column + len(text)] = list(text)
        result.append("".join(cells).rstrip())
    return result


def trimmed(lines):
    while lines and not lines[0]:
        lines = lines[1:]
    while lines and not lines[-1]:
        lines = lines[:-1]
    return lines


def compare(pages, report_path):
    with open(report_path, "rb") as f:
        data = f.read()
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError:
        text = data.decode("cp437")
    report = text.replace("\r\n", "\n").split("\f")
    if len(report) != len(pages):
        print("%d pages printed, the report has %d" % (len(pages), len(report)))
        return 1
    for number, (text, page) in enumerate(zip(report, pages), 1):
        want = trimmed([line.rstrip() for line in text.split("\n")])
        got = trimmed(page)
        for line, (a, b) in enumerate(zip(want, got), 1):
            if a != b:
                print("page %d, line %d:\n  report:  %r\n  printed: %r" % (number, line, a, b))
                return 1
        if len(want) != len(got):
            print("page %d: %d lines printed, the report has %d" % (number, len(got), len(want)))
            return 1
    return 0


def main():
    data = open(sys.argv[1], "rb").read()
    objs = objects(data)
    pages_obj = next(n for n, (t, _) in objs.items() if re.search(r"/Type\s*/Pages", t))
    kids = [int(k) for k in re.findall(r"(\d+) 0 R",
                                       re.search(r"/Kids\s*\[(.*?)\]", objs[pages_obj][0]).group(1))]
    pages = []
    for kid in kids:
        head = objs[kid][0]
        resources = head
        number = ref(head, "Resources")
        if number is not None:
            resources = objs[number][0]
        pieces = []
        runs(objs, objs[ref(head, "Contents")][1], resources, pieces)
        pages.append(pieces)
    left = min((p[0] for page in pages for p in page), default=0.0)
    text = [page_lines(page, left) for page in pages]
    if len(sys.argv) > 2:
        return compare(text, sys.argv[2])
    sys.stdout.write("\n\f\n".join("\n".join(lines) for lines in text) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
