#!/usr/bin/env python3
"""Writes a random monochrome MSP picture: make_random_picture.py FILE WIDTH HEIGHT [SEED]."""
import random
import struct
import sys

name, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
random.seed(int(sys.argv[4]) if len(sys.argv) > 4 else 1)
words = [0x6144, 0x4D6E, width, height, 1, 1] + [0] * 10
for w in words[:12]:
    words[12] ^= w
with open(name, "wb") as f:
    f.write(struct.pack("<16H", *words))
    f.write(random.randbytes(height * (width // 8)))
