"""PNG pictures through Pillow, a reader and writer that is not ours.

  pillow_png.py dump FILE                    prints WIDTH HEIGHT, then a line per row, 1 for ink;
                                             the file must be a 1-bit PNG picture
  pillow_png.py write FILE MODE WIDTH HEIGHT writes a picture of greys with Pillow in MODE
                                             (1, L, P or I;16) and dumps it as above, a grey
                                             below half of white (128 of 255) being ink
"""
import sys

from PIL import Image

from pillow_msp import dump


def grey(x, y):
    return (x * 37 + y * 11 + x * y * 3) % 256


def write(name, mode, width, height):
    image = Image.new("L", (width, height))
    image.putdata([grey(x, y) for y in range(height) for x in range(width)])
    if mode == "1":
        image = image.point(lambda g: 255 if g >= 128 else 0).convert("1")
    elif mode == "P":
        image = image.convert("P", palette=Image.Palette.ADAPTIVE, colors=256)
        image.putpalette([v for g in range(256) for v in (g, g, g)])
        image.putdata([grey(x, y) for y in range(height) for x in range(width)])
    elif mode == "I;16":
        image = image.point(lambda g: g * 257, "I").convert("I;16")
    image.save(name, format="PNG")
    print(width, height)
    for y in range(height):
        print("".join("1" if grey(x, y) < 128 else "0" for x in range(width)))


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5]))
    else:
        dump(sys.argv[2], "PNG")
