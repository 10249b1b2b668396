"""An SVG drawing as pixels, rendered by librsvg (rsvg-convert), a renderer that is not ours.

  svg_pixels.py FILE CHAR_HEIGHT

renders FILE at one pixel per user unit onto white, takes a pixel darker than
half grey as ink, and prints WIDTH HEIGHT, then a line per row from the top:
1 ink, 0 paper; G and g instead where the renderer made the pixel grey
(neither black nor white: a stroke or a fill covers part of it); a and b
instead (paper, ink) where the pixel lies in the character cells of a text
element, or within one pixel of them. The cells
of a text are found from its x, y (the base line, a quarter of a cell above
the cell's bottom) and textLength; CHAR_HEIGHT is the cell's height.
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


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]))
