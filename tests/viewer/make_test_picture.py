#!/usr/bin/env python3
"""Writes a 640 x 1000 MSP test picture: a frame, and a thick diagonal bar.

  make_test_picture.py OUT.msp
"""
import struct
import sys

WIDTH, HEIGHT = 640, 1000


def ink(x, y):
    return x < 4 or x >= WIDTH - 4 or y < 4 or y >= HEIGHT - 4 or abs(x - y * WIDTH // HEIGHT) < 12


words = [0x6144, 0x4D6E, WIDTH, HEIGHT, 1, 1] + [0] * 10
for word in words[:12]:
    words[12] ^= word
rows = bytearray()
for top in range(HEIGHT):
    for byte in range(WIDTH // 8):
        bits = 0
        for bit in range(8):
            if not ink(byte * 8 + bit, top):
                bits |= 0x80 >> bit  # a set bit is white paper
        rows.append(bits)
with open(sys.argv[1], "wb") as out:
    out.write(struct.pack("<16H", *words) + bytes(rows))
