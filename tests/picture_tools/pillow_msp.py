"""MSP pictures through Pillow, a reader and writer that is not ours.

  pillow_msp.py write FILE WIDTH HEIGHT   writes a patterned picture with Pillow
  pillow_msp.py dump FILE                 prints WIDTH HEIGHT, then a line per row, 1 for ink
"""
import sys

from PIL import Image


def write(name, width, height):
    image = Image.new("1", (width, height), 255)
    for y in range(height):
        for x in range(width):
            if (x * 7 + y * 3 + x * y) % 5 == 0:
                image.putpixel((x, y), 0)
    image.save(name, format="MSP")


def dump(name, expected_format="MSP"):
    image = Image.open(name)
    image.load()
    if image.format != expected_format or image.mode != "1":
        sys.exit(f"{name}: read as {image.format} {image.mode}")
    width, height = image.size
    # Pillow's own rows of mode 1: whole bytes, a set bit is white.
    stride = (width + 7) // 8
    data = image.tobytes()
    print(width, height)
    for y in range(height):
        bits = "".join(f"{b:08b}" for b in data[y * stride:(y + 1) * stride])
        print(bits[:width].translate(str.maketrans("01", "10")))


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
    else:
        dump(sys.argv[2])
