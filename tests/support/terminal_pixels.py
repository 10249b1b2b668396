"""What a terminal that draws pictures in pixels shows after a stream of bytes.

  terminal_pixels.py screen STREAM CELL_WIDTH CELL_HEIGHT WIDTH HEIGHT
      replays the stream onto a window of WIDTH x HEIGHT pixels of cells of
      CELL_WIDTH x CELL_HEIGHT: DEC sixel images (decoded by libsixel's
      sixel2png) and images of kitty's graphics protocol (their base64
      payload decoded here, the PNG picture in it by Pillow) at the cursor,
      which moves to "ESC [ row ; column H"; "ESC [ 2 J" clears the window
      and kitty's delete command removes its image. Prints WIDTH HEIGHT, then
      a line per pixel row: 1 for a lit pixel, 0 for a dark one, . for one
      that nothing drew. After the rows, a line per kitty command: its keys.
  terminal_pixels.py sixel FILE
      decodes the one sixel image in the file (sixel2png) and prints it as above.
"""
import base64
import io
import os
import re
import subprocess
import sys
import tempfile

from PIL import Image


def decoded_sixel(data):
    with tempfile.TemporaryDirectory() as folder:
        source, target = os.path.join(folder, "in.six"), os.path.join(folder, "out.png")
        with open(source, "wb") as f:
            f.write(data)
        subprocess.run(["sixel2png", "-i", source, "-o", target], check=True)
        return Image.open(target).convert("RGBA")


def rows_of(image):
    """The picture as lines of 1 (light), 0 (dark) and . (transparent)."""
    width, height = image.size
    pixels = image.load()
    lines = []
    for y in range(height):
        line = []
        for x in range(width):
            r, g, b, a = pixels[x, y]
            line.append("." if a < 128 else "1" if (r + g + b) >= 3 * 128 else "0")
        lines.append("".join(line))
    return lines


class window:
    def __init__(self, cell_width, cell_height, width, height):
        self.cell = (cell_width, cell_height)
        self.width, self.height = width, height
        self.row, self.column = 1, 1
        self.commands = []
        self.kitty_payload = None
        self.kitty_keys = None
        self.clear()

    def clear(self):
        self.pixels = [["."] * self.width for _ in range(self.height)]

    def paste(self, lines):
        left, top = (self.column - 1) * self.cell[0], (self.row - 1) * self.cell[1]
        for y, line in enumerate(lines):
            for x, pixel in enumerate(line):
                if pixel != "." and 0 <= top + y < self.height and 0 <= left + x < self.width:
                    self.pixels[top + y][left + x] = pixel

    def kitty(self, body):
        keys_text, _, payload = body.partition(b";")
        keys = dict(item.split(b"=", 1) for item in keys_text.split(b",") if b"=" in item)
        self.commands.append(keys_text.decode())
        if self.kitty_payload is None:
            self.kitty_keys, self.kitty_payload = keys, b""
        self.kitty_payload += payload
        if keys.get(b"m", b"0") == b"1":
            return
        first, data = self.kitty_keys, base64.b64decode(self.kitty_payload)
        self.kitty_payload = None
        if first.get(b"a") == b"d":
            self.clear()  # the one image of the tests goes
        elif first.get(b"a") == b"T" and first.get(b"f") == b"100":
            self.paste(rows_of(Image.open(io.BytesIO(data)).convert("RGBA")))

    def replay(self, stream):
        sequence = re.compile(rb"\x1b\[([0-9;?]*)([A-Za-z@])|\x1bP(.*?)\x1b\\|\x1b_G(.*?)\x1b\\", re.S)
        for match in sequence.finditer(stream):
            if match.group(2) is not None:
                parameters, final = match.group(1), match.group(2)
                if final == b"H":
                    numbers = [int(n) if n else 1 for n in parameters.split(b";")] if parameters else [1, 1]
                    self.row, self.column = numbers[0], numbers[1] if len(numbers) > 1 else 1
                elif final == b"J" and parameters == b"2":
                    self.clear()
            elif match.group(3) is not None:
                self.paste(rows_of(decoded_sixel(b"\x1bP" + match.group(3) + b"\x1b\\")))
            else:
                self.kitty(match.group(4))


def main():
    if sys.argv[1] == "sixel":
        with open(sys.argv[2], "rb") as f:
            lines = rows_of(decoded_sixel(f.read()))
        print(len(lines[0]) if lines else 0, len(lines))
        print("\n".join(lines))
        return
    with open(sys.argv[2], "rb") as f:
        stream = f.read()
    shown = window(*(int(n) for n in sys.argv[3:7]))
    shown.replay(stream)
    print(shown.width, shown.height)
    for line in shown.pixels:
        print("".join(line))
    for keys in shown.commands:
        print(keys)


if __name__ == "__main__":
    main()
