#!/usr/bin/env python3
"""Converts monochrome pictures between MSP (version 1) and raw PBM.

  msp_pbm.py to-pbm IN.msp OUT.pbm
  msp_pbm.py to-msp IN.pbm OUT.msp      (the width must be a multiple of 8)

In MSP a set bit is white, in PBM black: the bytes are inverted.
"""
import struct
import sys


def invert(data):
    return bytes(b ^ 0xFF for b in data) if len(data) < 1 << 16 else bytes.translate(data, bytes(range(255, -1, -1)))


def to_pbm(source, target):
    with open(source, "rb") as f:
        header = f.read(32)
        width, height = struct.unpack_from("<HH", header, 4)
        rows = f.read()
    with open(target, "wb") as f:
        f.write(b"P4\n%d %d\n" % (width, height))
        f.write(invert(rows[: height * (width // 8)]))


def read_pbm_header(f):
    fields = []
    while len(fields) < 3:
        line = f.readline()
        if not line:
            sys.exit("not a PBM file")
        fields += line.split(b"#")[0].split()
    if fields[0] != b"P4":
        sys.exit("only raw PBM (P4) is read")
    return int(fields[1]), int(fields[2])


def to_msp(source, target):
    with open(source, "rb") as f:
        width, height = read_pbm_header(f)
        rows = f.read()
    if width % 8:
        sys.exit("the width must be a multiple of 8")
    words = [0x6144, 0x4D6E, width, height, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]
    for w in words[:12]:
        words[12] ^= w
    with open(target, "wb") as f:
        f.write(struct.pack("<16H", *words))
        f.write(invert(rows[: height * (width // 8)]))


if __name__ == "__main__":
    {"to-pbm": to_pbm, "to-msp": to_msp}[sys.argv[1]](sys.argv[2], sys.argv[3])
