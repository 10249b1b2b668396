"""PNG pictures through Pillow, a reader and writer that is not ours.

  pillow_png.py dump FILE                    prints WIDTH HEIGHT, then a line per row, 1 for ink;
                                             the file must be a 1-bit PNG picture
  pillow_png.py write FILE MODE WIDTH HEIGHT writes a picture of greys with Pillow in MODE
                                             (1, L, P or I;16) and dumps it as above, a grey
                                             below half of white (128 of 255) being ink
"""
import sys

from PIL import Image


def grey(x, y):
    return (x * 37 + y * 11 + x * y * 3) % 256


def dump_rows(width, height, is_ink):
    print(width, height)
    for y in range(height):
        print("".join("1" if is_ink(x, y) else "0" for x in range(width)))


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
    dump_rows(width, height, lambda x, y: grey(x, y) < 128)


def dump(name):
    image = Image.open(name)
    image.load()
    if image.format != "PNG" or image.mode != "1":
        sys.exit(f"{name}: read as {image.format} {image.mode}")
    width, height = image.size
    # Pillow's own rows: a set bit is white, each row whole bytes.
    stride = (width + 7) // 8
    data = image.tobytes()
    print(width, height)
    for y in range(height):
        bits = "".join(f"{b:08b}" for b in data[y * stride:(y + 1) * stride])
        print(bits[:width].translate(str.maketrans("01", "10")))


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5]))
    else:
        dump(sys.argv[2])
