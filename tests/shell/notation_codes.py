"""The marks of the status codes, the twins and the legend in standard-notation
pictures, read back from the PNG picture through Pillow and from the SVG
drawing's elements (as notation_pictures.py reads them). A symbol's cell is
SIZE pixels square, its top-left corner the x, y of its <use> element; its
middle column is x + (SIZE - 1) // 2, its middle row y + SIZE // 2, where the
lines of descent and the marriage lines run.

  notation_codes.py twins SVG PNG CHAR_HEIGHT SIZE LABEL...
      "one point" when straight slanted lines of ink run from one point
      above the symbols over the labels down to each symbol's middle column
      (to the top of the straight line of ink that comes down to the symbol
      there); else "apart". Then "bar" when a row half way down runs in ink
      from the outermost line to the other, and "?" when a "?" is written
      under the point.
  notation_codes.py symbol SVG PNG CHAR_HEIGHT SIZE LABEL
      what the symbol over LABEL shows, a line each: its shape (the letter
      of its definition: m, f, u, t for the triangle) and "slash" for the
      death mark; "brackets"; "dashed above" or "solid above" for the line
      that comes down to it; "dot", "ring" or "line" in its middle; "P"
      inside it; "*" beside it; the text under it (SB, SAB, TOP, ECT);
      "bars N" for the bars under it.
  notation_codes.py strokes SVG PNG CHAR_HEIGHT SIZE LEFT RIGHT
      the number of runs of ink, three rows above the marriage line,
      between the symbols over LEFT and RIGHT: the strokes across it.
  notation_codes.py legend SVG PNG CHAR_HEIGHT SIZE
      the legend's texts, a line each, then "clear" when everything of the
      pedigree lies above the legend's first symbol, and "inside" when the
      legend lies within the picture.
"""
import sys
import xml.etree.ElementTree as ElementTree

from PIL import Image

import notation_pictures as pictures

SVG = pictures.SVG
XLINK = "{http://www.w3.org/1999/xlink}href"
CHAR_WIDTH = 8


def uses(svg):
    return [(int(float(u.get("x"))), int(float(u.get("y"))), u.get(XLINK)[1:])
            for u in ElementTree.parse(svg).iter(SVG + "use")]


def use_over(svg, char_height, size, label):
    x, y = pictures.symbol_over(svg, char_height, size, label)
    return next(u for u in uses(svg) if u[0] == x and u[1] == y)


def straight(ink, start, end):
    (x0, r0), (x1, r1) = start, end
    steps = max(abs(x1 - x0), abs(r1 - r0), 1)
    hits = 0
    for i in range(steps + 1):
        x, r = x0 + (x1 - x0) * i / steps, r0 + (r1 - r0) * i / steps
        hits += any(ink(round(x) + d, round(r)) for d in (-1, 0, 1))
    return hits / (steps + 1)


def twins(svg, png, char_height, size, labels):
    ink = pictures.picture_ink(png)
    members = sorted(pictures.symbol_over(svg, char_height, size, label) for label in labels)
    ends = []
    for x, y in members:
        middle, row = x + (size - 1) // 2, y - 1
        while ink(middle, row - 1):
            row -= 1
        ends.append((middle, row))
    apex_x = (ends[0][0] + ends[-1][0]) // 2
    best, apex_row = 0, None
    for row in range(min(end[1] for end in ends) - 4, ends[0][1] - 100, -1):
        score = min(straight(ink, (apex_x, row), end) for end in ends)
        if score > best:
            best, apex_row = score, row
    print("one point" if best >= 0.95 else "apart")
    if best < 0.95:
        return
    depth = ends[0][1] - apex_row
    middle = apex_row + depth // 2
    for row in (middle - 1, middle, middle + 1):
        left = apex_x + (ends[0][0] - apex_x) * (row - apex_row) // depth
        right = apex_x + (ends[-1][0] - apex_x) * (row - apex_row) // depth
        if all(ink(x, row) for x in range(left + 2, right - 1)):
            print("bar")
            break
    for text, left, top, right, bottom in set(pictures.texts(svg, char_height)):
        if text == "?" and left <= apex_x <= right and top > apex_row:
            print("?")


def symbol(svg, png, char_height, size, label):
    ink = pictures.picture_ink(png)
    x, y, name = use_over(svg, char_height, size, label)
    cx, cy = x + (size - 1) // 2, y + size // 2
    print(name[0] + (" slash" if name.endswith("d") else ""))
    if all(ink(x - 3, r) and ink(x + size + 2, r) for r in range(y - 1, y + size + 1)):
        print("brackets")
    above = [ink(cx, r) for r in range(y - 12, y)]
    runs = sum(1 for i, v in enumerate(above) if v and (i == 0 or not above[i - 1]))
    if runs == 1 and all(above):
        print("solid above")
    elif runs > 1:
        print("dashed above")
    ring = not ink(cx, cy) and all(ink(cx + dx, cy + dy) for dx, dy in ((3, 0), (-3, 0), (0, 3), (0, -3)))
    dot = all(ink(cx + dx, cy + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)) and not ink(cx - 5, cy)
    line = all(ink(cx, r) for r in range(y + 3, y + size - 3)) and not any(
        ink(cx - 3, r) for r in range(y + 3, y + size - 3))
    if ring:
        print("ring")
    elif line:
        print("line")
    elif dot:
        print("dot")
    for text, left, top, right, bottom in sorted(set(pictures.texts(svg, char_height))):
        if text == "P" and x <= left and right < x + size and y <= top and bottom < y + size:
            print("P")
        if text == "*" and x + size <= left <= x + size + 6 and y <= top <= y + size:
            print("*")
        if text in ("SB", "SAB", "TOP", "ECT") and x - 8 <= left and right <= x + size + 8 and \
                y + size <= top <= y + size + 4:
            print(text)
    bars, inside = 0, False
    for r in range(y + size + 2, y + size + char_height):
        full = all(ink(c, r) for c in range(cx - 4, cx + 5))
        bars += full and not inside
        inside = full
    if bars:
        print("bars %d" % bars)


def strokes(svg, png, char_height, size, left_label, right_label):
    ink = pictures.picture_ink(png)
    (lx, top), (rx, _) = (pictures.symbol_over(svg, char_height, size, label) for label in (left_label, right_label))
    row = top + size // 2 - 3
    runs, inside = 0, False
    for x in range(lx + size + 1, rx - 1):
        runs += ink(x, row) and not inside
        inside = ink(x, row)
    print(runs)


def legend(svg, png, char_height, size):
    image = Image.open(png)
    text_x = 4 * CHAR_WIDTH + 3 * size
    # A text that a tile and its neighbour both draw (each clipped to itself) is one text.
    found = sorted(set(pictures.texts(svg, char_height)))
    entries = sorted((top, text, right, bottom) for text, left, top, right, bottom in found if left == text_x)
    for top, text, right, bottom in entries:
        print(text)
    legend_x = 2 * CHAR_WIDTH
    legend_top = min((y for x, y, name in uses(svg) if x == legend_x), default=image.size[1])
    pedigree = [(y + size) for x, y, name in uses(svg) if y < legend_top]
    pedigree += [bottom for text, left, top, right, bottom in found if top < legend_top]
    print("clear" if all(bottom < legend_top for bottom in pedigree) else "overlap")
    print("inside" if all(right < image.size[0] and bottom < image.size[1] for top, text, right, bottom in entries)
          else "outside")


if __name__ == "__main__":
    command, svg, png, char_height, size = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5])
    if command == "twins":
        twins(svg, png, char_height, size, sys.argv[6:])
    elif command == "symbol":
        symbol(svg, png, char_height, size, sys.argv[6])
    elif command == "strokes":
        strokes(svg, png, char_height, size, sys.argv[6], sys.argv[7])
    elif command == "legend":
        legend(svg, png, char_height, size)
