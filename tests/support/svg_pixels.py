"""An SVG drawing as pixels, rendered by librsvg (rsvg-convert), a renderer that is not ours.

  svg_pixels.py FILE CHAR_HEIGHT

renders FILE at one pixel per user unit onto white, takes a pixel darker than
half grey as ink, and prints WIDTH HEIGHT, then a line per row from the top:
1 ink, 0 paper; G and g instead where the renderer made the pixel grey
(neither black nor white: a stroke or a fill covers part of it); a and b
instead (paper, ink) where the pixel lies in the character cells of a text
element, or within one pixel of them. The cells
of a text are found from its x, y (the base line, a quarter of a cell above
the cell's bottom) and textLength; CHAR_HEIGHT is the cell's height. Last
comes a line for each capital letter of the texts that stands on the base
line (all but J and Q): "capital LEFT WIDTH TOP BOTTOM", its cell's columns
from LEFT and its rows from TOP to BOTTOM.
"""
import io
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

from PIL import Image

SVG = "{http://www.w3.org/2000/svg}"


def text_cells(name, char_height):
    cells = []
    for text in ElementTree.parse(name).iter(SVG + "text"):
        x, base, length = (float(text.get(a)) for a in ("x", "y", "textLength"))
        bottom = base + char_height // 4
        cells.append((x - 1, bottom - char_height - 1, x + length + 1, bottom + 1))
    return cells


def capital_cells(name, char_height):
    cells = []
    for text in ElementTree.parse(name).iter(SVG + "text"):
        x, base, length = (float(text.get(a)) for a in ("x", "y", "textLength"))
        shown = text.text or ""
        width = length / max(1, len(shown))
        bottom = int(base) + char_height // 4 - 1
        for i, c in enumerate(shown):
            if "A" <= c <= "Z" and c not in "JQ":
                cells.append((round(x + i * width), round(width), bottom - char_height + 1, bottom))
    return cells


def main(name, char_height):
    png = subprocess.run(["rsvg-convert", "--format=png", "--zoom=1", "--background-color=white", name],
                         check=True, capture_output=True).stdout
    image = Image.open(io.BytesIO(png)).convert("L")
    width, height = image.size
    masked = [[False] * width for _ in range(height)]
    for left, top, right, bottom in text_cells(name, char_height):
        for r in range(max(0, int(top)), min(height, int(bottom) + 1)):
            for x in range(max(0, int(left)), min(width, int(right) + 1)):
                masked[r][x] = True
    print(width, height)
    pixels = image.load()
    for r in range(height):
        row = []
        for x in range(width):
            grey = pixels[x, r]
            ink = grey < 128
            if masked[r][x]:
                row.append("b" if ink else "a")
            elif 0 < grey < 255:
                row.append("G" if ink else "g")
            else:
                row.append("1" if ink else "0")
        print("".join(row))
    for cell in capital_cells(name, char_height):
        print("capital %d %d %d %d" % cell)


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]))
