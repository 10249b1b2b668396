#!/usr/bin/env python3
"""Writes the hand-made text diagrams that the runs of stemma are compared with.

Each line is written from the rules of the text diagram: one band per table
column from the highest down, the generations across (20 characters for a
cell in a person row, 3 in a sibship row), a line piece's picture row (the
middle row on a cell's first line, the bottom row after it), a person's
identifier with its gender letter after one blank, then its text lines;
code page 437 box characters, CR LF line ends.

The tables were laid out by hand from the layout rules:

    george.tre  samples/FAMILY.DAT, GEORGE, lines 1 to 3, no Epson codes.
                GEORGE married MARY (JOHN, SUSAN) and then ANNE (PAUL);
                JOHN married LUCY, his niece (KATE); SUSAN and TOM had LUCY
                and MARK, so LUCY is met again as SUSAN's child and repeated.
        row 0: GEORGE 0, first marriage (children) 1, MARY 2,
               last marriage (children) 9, ANNE 10
        row 1: first sib 0, many children 1, between sibs 2 and 3,
               last sib 4, first sib 8, only child 9
        row 2: JOHN 0, only marriage 1, LUCY 2, SUSAN 4, only marriage 5,
               TOM 6, PAUL 8
        row 3: first sib 0, only child 1, first sib 4, many children 5,
               last sib 6
        row 4: KATE 0, LUCY (repeated) 4, MARK 6
    susan.tre   the same run, SUSAN.
        row 0: SUSAN 0, only marriage 1, TOM 2
        row 1: first sib 0, many children 1, between sibs 2 and 3, last sib 4
        row 2: LUCY 0, only marriage 1, JOHN 2, MARK 4
        row 3: first sib 0, only child 1
        row 4: KATE 0
    small.tre   1001 (M, phenotype 1) and 1002 (F, 2) with 1003 (F, 1) and
                1004 (M, 2), from any of the four formats; lines 1 and 2,
                Epson codes, title "Small family".
        row 0: 1001 0, only marriage 1, 1002 2
        row 1: first sib 0, many children 1, last sib 2
        row 2: 1003 0, 1004 2
"""
import os

E, E3 = " " * 20, " " * 3
EPSON = b"\x1bt\x01\x1b6\r\n"


def pad(text, n=20):
    return text + " " * (n - len(text))


def lower_half(first, middle, last):
    """A line piece's picture row in a person row: 8, 1 and 11 characters."""
    return first * 8 + middle + last * 11


ONLY_MARRIAGE = lower_half(" ", "├", "─")       # with children, first line
FIRST_MARRIAGE = lower_half("─", "┼", "─")      # with children, first line
LAST_MARRIAGE = lower_half("─", "┴", "─")       # with children, first line
FIRST_SIB, MID_SIB, LAST_SIB = " └─", " ├─", " ┌─"
BELOW_LAST_SIB = BETWEEN_SIBS = " │ "
MANY_CHILDREN, ONLY_CHILD = "─┤ ", "─┐ "


def save(name, lines, prologue=b""):
    for line in lines:
        assert "\n" not in line
    data = prologue + b"".join(line.encode("cp437") + b"\r\n" for line in lines)
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), name), "wb") as out:
        out.write(data)


save("george.tre", [
    # column 10
    pad("ANNE F") + E3 + E + E3 + E,
    pad("b. 1938") + E3 + E + E3 + E,
    E + E3 + E + E3 + E,
    # column 9
    LAST_MARRIAGE + ONLY_CHILD + E + E3 + E,
    # column 8
    E + FIRST_SIB + pad("PAUL M") + E3 + E,
    E + E3 + pad("b. 1972") + E3 + E,
    E + E3 + E + E3 + E,
    # column 7
    E + E3 + E + E3 + E,
    # column 6
    E + E3 + pad("TOM M") + LAST_SIB + pad("MARK M"),
    E + E3 + pad("b. 1946") + BELOW_LAST_SIB + pad("b. 1970"),
    E + E3 + E + BELOW_LAST_SIB + E,
    # column 5
    E + E3 + ONLY_MARRIAGE + MANY_CHILDREN + E,
    # column 4
    E + LAST_SIB + pad("SUSAN F") + FIRST_SIB + pad("LUCY F"),
    E + BELOW_LAST_SIB + pad("b. 1948") + E3 + pad("b. 1968"),
    E + BELOW_LAST_SIB + pad("affected") + E3 + pad("affected"),
    # column 3
    E + BETWEEN_SIBS + E + E3 + E,
    # column 2
    pad("MARY F") + BETWEEN_SIBS + pad("LUCY F") + E3 + E,
    pad("1922-1970") + BETWEEN_SIBS + pad("b. 1968") + E3 + E,
    pad("affected") + BETWEEN_SIBS + pad("affected") + E3 + E,
    # column 1
    FIRST_MARRIAGE + MANY_CHILDREN + ONLY_MARRIAGE + ONLY_CHILD + E,
    # column 0
    pad("GEORGE M") + FIRST_SIB + pad("JOHN M") + FIRST_SIB + pad("KATE F"),
    pad("b. 1920") + E3 + pad("b. 1945") + E3 + pad("b. 1991"),
    E + E3 + E + E3 + pad("affected"),
])

save("susan.tre", [
    # column 4
    E + LAST_SIB + pad("MARK M") + E3 + E,
    E + BELOW_LAST_SIB + pad("b. 1970") + E3 + E,
    E + BELOW_LAST_SIB + E + E3 + E,
    # column 3
    E + BETWEEN_SIBS + E + E3 + E,
    # column 2
    pad("TOM M") + BETWEEN_SIBS + pad("JOHN M") + E3 + E,
    pad("b. 1946") + BETWEEN_SIBS + pad("b. 1945") + E3 + E,
    E + BETWEEN_SIBS + E + E3 + E,
    # column 1
    ONLY_MARRIAGE + MANY_CHILDREN + ONLY_MARRIAGE + ONLY_CHILD + E,
    # column 0
    pad("SUSAN F") + FIRST_SIB + pad("LUCY F") + FIRST_SIB + pad("KATE F"),
    pad("b. 1948") + E3 + pad("b. 1968") + E3 + pad("b. 1991"),
    pad("affected") + E3 + pad("affected") + E3 + pad("affected"),
])

save("small.tre", [
    "Small family",
    # column 2
    pad("1002 F") + LAST_SIB + pad("1004 M"),
    pad("2") + BELOW_LAST_SIB + pad("2"),
    # column 1
    ONLY_MARRIAGE + MANY_CHILDREN + E,
    # column 0
    pad("1001 M") + FIRST_SIB + pad("1003 F"),
    pad("1") + E3 + pad("1"),
], prologue=EPSON)
