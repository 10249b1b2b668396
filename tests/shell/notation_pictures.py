"""Standard-notation pictures read back by programs that are not ours: the
PNG picture through Pillow, the SVG drawing of the same diagram through its
XML and librsvg (rsvg-convert). Texts are found from the drawing's <text>
elements (x, y the base line a quarter of a cell above the cell's bottom,
textLength), symbols from its <use> elements (x, y their cells' top-left).

  notation_pictures.py clearance SVG PNG CHAR_HEIGHT
      one line for each fault: a line's ink inside a text's ink box, or two
      texts' ink boxes that overlap or touch; nothing when all are clear.
  notation_pictures.py marriage SVG PNG CHAR_HEIGHT SYMBOL_SIZE LEFT RIGHT
      the number of separate runs of ink across the marriage line between
      the symbols over the labels LEFT and RIGHT, counted down the pixel
      column 3 pixels left of the middle between them, over the symbols' height.
  notation_pictures.py arrow SVG PNG CHAR_HEIGHT SYMBOL_SIZE LABEL
      "arrow" when the pixels of the arrow at the lower-left corner of the
      symbol over LABEL are ink (its shaft for 3 pixels from the corner, its
      head 2 pixels along both edges), else "none"; then "P" when a "P" is
      written just under the symbol's left edge.
Line ink is what librsvg renders of the drawing without its texts.
"""
import io
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

from PIL import Image

SVG = "{http://www.w3.org/2000/svg}"


def texts(name, char_height):
    found = []
    for text in ElementTree.parse(name).iter(SVG + "text"):
        x, base, length = (float(text.get(a)) for a in ("x", "y", "textLength"))
        bottom = int(base + char_height // 4)
        found.append((text.text or "", int(x), bottom - char_height, int(x + length) - 1, bottom - 1))
    return found


def symbols(name):
    return [(int(float(u.get("x"))), int(float(u.get("y")))) for u in ElementTree.parse(name).iter(SVG + "use")]


def line_ink(name):
    drawing = open(name, encoding="utf-8").read()
    drawing = re.sub(r"<text[^>]*>.*?</text>", "", drawing, flags=re.S)
    png = subprocess.run(["rsvg-convert", "--format=png", "--zoom=1", "--background-color=white"],
                         input=drawing.encode("utf-8"), check=True, capture_output=True).stdout
    image = Image.open(io.BytesIO(png)).convert("L")
    pixels = image.load()
    return lambda x, r: 0 <= x < image.size[0] and 0 <= r < image.size[1] and pixels[x, r] < 128


def picture_ink(name):
    image = Image.open(name).convert("L")
    pixels = image.load()
    return lambda x, r: 0 <= x < image.size[0] and 0 <= r < image.size[1] and pixels[x, r] < 128


def clearance(svg, png, char_height):
    lines, ink = line_ink(svg), picture_ink(png)
    boxes = []
    # A text that a tile and its neighbour both draw (each clipped to itself) is one text.
    for text, left, top, right, bottom in sorted(set(texts(svg, char_height))):
        points = [(x, r) for r in range(top, bottom + 1) for x in range(left, right + 1) if ink(x, r) and not lines(x, r)]
        if not points:
            continue
        box = (min(p[0] for p in points), min(p[1] for p in points), max(p[0] for p in points), max(p[1] for p in points))
        for r in range(box[1], box[3] + 1):
            for x in range(box[0], box[2] + 1):
                if lines(x, r):
                    print("line ink at %d,%d inside %r" % (x, r, text))
                    break
        boxes.append((text, box))
    boxes.sort(key=lambda b: b[1][0])
    for i, (text, a) in enumerate(boxes):
        for other, b in boxes[i + 1:]:
            if b[0] > a[2] + 1:
                break
            if b[0] <= a[2] + 1 and a[0] <= b[2] + 1 and b[1] <= a[3] + 1 and a[1] <= b[3] + 1:
                print("%r at %s touches %r at %s" % (text, a, other, b))


def symbol_over(svg, char_height, size, label):
    for text, left, top, right, bottom in texts(svg, char_height):
        if text != label:
            continue
        middle = (left + right + 1) // 2
        under = [(x, y) for x, y in symbols(svg) if x <= middle < x + size and y + size <= top]
        return max(under, key=lambda s: s[1])
    raise SystemExit("no label " + label)


def marriage(svg, png, char_height, size, left_label, right_label):
    ink = picture_ink(png)
    (lx, top), (rx, _) = symbol_over(svg, char_height, size, left_label), symbol_over(svg, char_height, size, right_label)
    x = (lx + rx + size) // 2 - 3
    runs, inside = 0, False
    for r in range(top, top + size):
        if ink(x, r) and not inside:
            runs += 1
        inside = ink(x, r)
    print(runs)


def arrow(svg, png, char_height, size, label):
    ink = picture_ink(png)
    x0, top = symbol_over(svg, char_height, size, label)
    corner = top + size  # the row just under the symbol's cell: y0 - 1
    shaft = all(ink(x0 - 1 - k, corner + k) for k in range(3))
    head = all(ink(x0 - 1 - k, corner) and ink(x0 - 1, corner + k) for k in range(3))
    print("arrow" if shaft and head else "none")
    for text, left, t, right, bottom in texts(svg, char_height):
        if text == "P" and left == x0 + 1 and corner < t <= corner + 4:
            print("P")


if __name__ == "__main__":
    command, svg, png, char_height = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    if command == "clearance":
        clearance(svg, png, char_height)
    elif command == "marriage":
        marriage(svg, png, char_height, int(sys.argv[5]), sys.argv[6], sys.argv[7])
    elif command == "arrow":
        arrow(svg, png, char_height, int(sys.argv[5]), sys.argv[6])
