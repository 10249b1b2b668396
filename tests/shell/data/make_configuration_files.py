#!/usr/bin/env python3
"""Writes the hand-made configuration files the settings tests compare against.

Each byte is placed at its offset in the STEMMA.CFG layout; reserved bytes, the
bytes after the terminators and the save-file marker's value are this
program's choice (zero, and 1 for a marker that is set), as stemma writes them.

    defaults.cfg   the built-in defaults, no save-file name (163 bytes)
    named.cfg      the defaults with the save-file name "A.TRE" (171 bytes)
    changed.cfg    every field away from its default, name "Out.tre"
"""
import os
import struct


def configuration(show_all, conceal_diagnosis, epson_codes, graphic_display, conceal_sex,
                  generations, max_rows, max_columns, run_mode, save_file,
                  symbol_height, symbol_width, gap_height, gap_width, extra_line_height,
                  title, show_line, line_list):
    data = bytearray(163)
    data[0:3] = b"1.2"                      # 0: version text, no terminator
    # 3..6 reserved
    data[7] = show_all
    data[8] = conceal_diagnosis
    data[9] = epson_codes
    data[10] = graphic_display
    data[11] = conceal_sex
    # 12 reserved
    struct.pack_into("<h", data, 13, generations)
    struct.pack_into("<h", data, 15, max_rows)
    struct.pack_into("<h", data, 17, max_columns)
    data[19] = run_mode
    # 20 reserved
    struct.pack_into("<I", data, 21, 0 if save_file is None else 1)
    struct.pack_into("<h", data, 25, symbol_height)
    struct.pack_into("<h", data, 27, symbol_width)
    struct.pack_into("<h", data, 29, gap_height)
    struct.pack_into("<h", data, 31, gap_width)
    struct.pack_into("<h", data, 33, extra_line_height)
    assert len(title) <= 64
    data[35:35 + len(title)] = title          # 66 bytes from 35, zero-terminated
    assert len(show_line) == 11
    for i, flag in enumerate(show_line):
        struct.pack_into("<h", data, 101 + 2 * i, flag)
    assert len(line_list) <= 39
    data[123:123 + len(line_list)] = line_list  # 40 bytes from 123, zero-terminated
    if save_file is not None:
        data += struct.pack("<H", len(save_file) + 1) + save_file + b"\0"
    return bytes(data)


DEFAULTS = dict(show_all=0, conceal_diagnosis=0, epson_codes=1, graphic_display=1, conceal_sex=0,
                generations=6, max_rows=8, max_columns=200, run_mode=0, save_file=None,
                symbol_height=24, symbol_width=24, gap_height=16, gap_width=16, extra_line_height=12,
                title=b"", show_line=[1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0], line_list=b"1,2,3,4,5")

CHANGED = dict(show_all=1, conceal_diagnosis=1, epson_codes=0, graphic_display=0, conceal_sex=1,
               generations=-32768, max_rows=32767, max_columns=5000, run_mode=1, save_file=b"Out.tre",
               symbol_height=40, symbol_width=20, gap_height=4, gap_width=12, extra_line_height=200,
               title=b"The Smith family, 1890-1990 " + b"x" * 36,
               show_line=[0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1], line_list=b"2,7,11")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    files = {
        "defaults.cfg": configuration(**DEFAULTS),
        "named.cfg": configuration(**dict(DEFAULTS, save_file=b"A.TRE")),
        "changed.cfg": configuration(**CHANGED),
    }
    assert len(files["defaults.cfg"]) == 163
    assert len(files["named.cfg"]) == 171
    for name, data in files.items():
        with open(os.path.join(here, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
