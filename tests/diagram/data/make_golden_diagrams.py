#!/usr/bin/env python3
"""Writes the hand-made text diagrams the text writer's tests compare against.

Each line is written out from the rules of the text diagram: bands from the
highest table column down to column 0, the generations across, 20 characters
for a cell in a person row and 3 in a sibship row, a line piece's picture row
(middle row on a cell's first line, bottom row after it), code page 437 box
characters and CR LF line ends.

    three_children.tre  F1 and M1 with C1, C2, C3; line 1 only; title "Family 1"
    two_marriages.tre   P1 with S1 (child A1) and S2 (child B1); lines 1 and 2
                        (texts "proband", "first wife", "affected"); Epson codes
    cousins.tre         the cousins C1 and C2 married (child Dd), four
                        generations; line 1 only; title "Cousins"
"""
import os


def blank(n):
    return " " * n


def pad(text, n=20):
    return text + " " * (n - len(text))


E, E3 = blank(20), blank(3)
# symbol_only_marriage with children in a person row, first line.
O_WITH = blank(8) + "├" + "─" * 11


def save(name, lines, prologue=b""):
    data = prologue + b"".join(line.encode("cp437") + b"\r\n" for line in lines)
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), name), "wb") as out:
        out.write(data)


save("three_children.tre", [
    "Family 1",
    E + " ┌─" + pad("C3 X"),
    E + " │ " + E,
    pad("M1 M") + " ├─" + pad("C2 M"),
    O_WITH + "─┤ " + E,
    pad("F1 F") + " └─" + pad("C1 F"),
])

save("two_marriages.tre", [
    pad("S2 F") + E3 + E,
    E + E3 + E,
    "─" * 8 + "┴" + "─" * 11 + "─┐ " + E,
    E + " └─" + pad("B1 M"),
    E + E3 + E,
    E + E3 + E,
    pad("S1 F") + E3 + E,
    pad("first wife") + E3 + E,
    "─" * 8 + "┼" + "─" * 11 + "─┐ " + E,
    pad("P1 M") + " └─" + pad("A1 F"),
    pad("proband") + E3 + pad("affected"),
], prologue=b"\x1bt\x01\x1b6\r\n")

save("cousins.tre", [
    "Cousins",
    E + E3 + pad("Yy M") + E3 + E + E3 + E,
    E + E3 + O_WITH + "─┐ " + E + E3 + E,
    E + " ┌─" + pad("Bb F") + " └─" + E + E3 + E,
    E + " │ " + E + E3 + E + E3 + E,
    pad("G2 F") + " │ " + pad("Xx F") + E3 + pad("C2 F") + E3 + E,
    O_WITH + "─┤ " + O_WITH + "─┐ " + O_WITH + "─┐ " + E,
    pad("G1 M") + " └─" + pad("Aa M") + " └─" + pad("C1 M") + " └─" + pad("Dd X"),
])
