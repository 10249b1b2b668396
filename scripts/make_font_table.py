#!/usr/bin/env python3
"""Generates src/platform/graphics/font_glyphs.cpp, the graphics screen's
character glyphs, from the VGA console fonts of Debian's console-setup.

  scripts/make_font_table.py [FONT_FOLDER] > src/platform/graphics/font_glyphs.cpp

FONT_FOLDER holds the PSF fonts (default /usr/share/consolefonts, where the
package console-setup-linux installs them; `apt-get download
console-setup-linux && dpkg-deb -x console-setup-linux_*.deb DIR` unpacks them
without installing). Run by hand; the generated table is kept in the
repository with the fonts' licence beside it (FONT_LICENCE.txt).

Each of the 256 code page 437 characters is looked up by its Unicode
character in the fonts of one cell height in turn (8 x 16, 8 x 14, 8 x 8).
The few that no font of a smaller cell has are made from the glyph of the
next larger cell, its rows merged down.
"""
import gzip
import os
import struct
import sys

# How code page 437 shows its control codes and 0x7F.
CONTROL_GLYPHS = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"

# Other Unicode characters that fonts use for the same glyph.
ALTERNATIVES = {"►": "▶▸", "◄": "◀◂", "•": "∙", "∙": "•·", "µ": "μ", "ß": "β", "Ω": "\u2126"}

SOURCES = ["Uni2-VGA{h}", "FullGreek-VGA{h}", "FullCyrSlav-VGA{h}", "CyrKoi-VGA{h}", "Uni1-VGA{h}"]


def cp437_characters():
    characters = []
    for code in range(256):
        if code < 32:
            characters.append(CONTROL_GLYPHS[code])
        elif code == 127:
            characters.append("⌂")
        else:
            characters.append(bytes([code]).decode("cp437"))
    return characters


def read_psf(path):
    """(height, glyphs, {unicode character: glyph number}) of a PSF 1 or 2 font 8 pixels wide."""
    data = gzip.open(path).read() if path.endswith(".gz") else open(path, "rb").read()
    mapping = {}
    if data[:2] == b"\x36\x04":
        mode, height = data[2], data[3]
        count = 512 if mode & 1 else 256
        glyphs = [data[4 + i * height : 4 + (i + 1) * height] for i in range(count)]
        position, glyph = 4 + count * height, 0
        if mode & 2:
            while position + 1 < len(data) and glyph < count:
                (value,) = struct.unpack_from("<H", data, position)
                position += 2
                if value == 0xFFFF:
                    glyph += 1
                elif value != 0xFFFE:
                    mapping.setdefault(chr(value), glyph)
        return height, glyphs, mapping
    _, _, header_size, flags, count, glyph_bytes, height, width = struct.unpack_from("<8I", data, 0)
    if width != 8:
        sys.exit(f"{path}: glyphs are {width} pixels wide, not 8")
    glyphs = [data[header_size + i * glyph_bytes : header_size + (i + 1) * glyph_bytes] for i in range(count)]
    position, glyph = header_size + count * glyph_bytes, 0
    while flags & 1 and position < len(data) and glyph < count:
        lead = data[position]
        if lead == 0xFF:
            glyph += 1
            position += 1
            continue
        if lead == 0xFE:
            position += 1
            continue
        length = 1 if lead < 0x80 else 2 if lead < 0xE0 else 3 if lead < 0xF0 else 4
        mapping.setdefault(data[position : position + length].decode("utf-8"), glyph)
        position += length
    return height, glyphs, mapping


def glyph_table(folder, height):
    fonts = []
    for pattern in SOURCES:
        path = os.path.join(folder, pattern.format(h=height) + ".psf.gz")
        if os.path.exists(path):
            fonts.append((os.path.basename(path),) + read_psf(path))
    if not fonts:
        sys.exit(f"no {height}-pixel VGA font in {folder}")
    table = []
    for code, character in enumerate(cp437_characters()):
        glyph = bytes(height) if code in (0, 32, 255) else None
        for candidate in [character] + list(ALTERNATIVES.get(character, "")):
            for name, font_height, glyphs, mapping in fonts:
                if glyph is None and font_height == height and candidate in mapping:
                    glyph = glyphs[mapping[candidate]]
        table.append(glyph)
    return table


def squeeze(glyph, height):
    """A glyph merged down to height rows: each new row is the union of the rows it covers."""
    rows = []
    for row in range(height):
        first, last = row * len(glyph) // height, ((row + 1) * len(glyph) - 1) // height
        merged = 0
        for source in glyph[first : last + 1]:
            merged |= source
        rows.append(merged)
    return bytes(rows)


def write_table(out, name, height, table):
    out.write(f"const std::uint8_t {name}[256][{height}] = {{\n")
    for code, glyph in enumerate(table):
        values = ", ".join(f"0x{b:02X}" for b in glyph)
        out.write(f"    {{{values}}},  // 0x{code:02X}\n")
    out.write("};\n\n")


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/consolefonts"
    tables = {height: glyph_table(folder, height) for height in (16, 14, 8)}
    made = {14: [], 8: []}
    for height, larger in ((14, 16), (8, 14)):
        for code, glyph in enumerate(tables[height]):
            if glyph is None and tables[larger][code] is not None:
                tables[height][code] = squeeze(tables[larger][code], height)
                made[height].append(code)
    for height, table in tables.items():
        missing = [f"0x{code:02X}" for code, glyph in enumerate(table) if glyph is None]
        if missing:
            sys.exit(f"no {height}-pixel glyph for " + " ".join(missing))
    out = sys.stdout
    out.write("// Generated by scripts/make_font_table.py from the VGA console fonts of\n")
    out.write("// console-setup; do not edit. Licence: FONT_LICENCE.txt beside this file.\n")
    out.write("// One glyph per code page 437 character, top row first, the leftmost\n")
    out.write("// pixel in the most significant bit.\n")
    for height, larger in ((14, 16), (8, 14)):
        if made[height]:
            codes = " ".join(f"0x{c:02X}" for c in made[height])
            out.write(f"// 8 x {height} glyphs made from the 8 x {larger} ones: {codes}\n")
    out.write('#include "platform/graphics/font.h"\n\nnamespace platform::graphics {\n\n')
    for height in (16, 14, 8):
        write_table(out, f"glyphs_8x{height}", height, tables[height])
    out.write("}  // namespace platform::graphics\n")


if __name__ == "__main__":
    main()
