#!/usr/bin/env python3
"""Whether a screenshot shows a picture, pixel for pixel.

  screenshot_holds.py SCREENSHOT PICTURE
      SCREENSHOT is any picture Pillow reads (a PPM from xwdtopnm); PICTURE a
      PBM snapshot of the graphics screen, black its background. Prints
      "at X Y" and exits 0 when the screenshot, a grey at or above half of
      white taken as white, holds the picture with its top-left corner at
      X, Y (both 0 to 40); else exits 1.
"""
import sys

from PIL import Image, ImageChops


def main():
    shot = Image.open(sys.argv[1]).convert("L").point(lambda g: 255 if g >= 128 else 0).convert("1")
    picture = Image.open(sys.argv[2]).convert("1")
    width, height = picture.size
    for y in range(41):
        for x in range(41):
            if x + width > shot.width or y + height > shot.height:
                continue
            if ImageChops.difference(shot.crop((x, y, x + width, y + height)), picture).getbbox() is None:
                print("at", x, y)
                return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
