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
    three_sons.tre  the whole pedigree (/a) of K1 in the members of
                three_sons_dat in stemma_run_test.cpp, line 1 only, no Epson
                codes. Gg and Hh have the sons S1, S2, S3, who marry D1, D2,
                D3 (children K1, K2, K3), daughters of the outside couples
                U1 and V1, U2 and V2, U3 and V3. D1's brother Bb marries W1
                (child L1) and then W2 (child L2), daughters of X1 and Y1, X2
                and Y2. The walk up from K1 starts the layout at Gg. Gg's
                family takes columns 0 to 10 and queues U1, U2, U3 in turn
                (each added after the one before). U1 is taken out, which
                leaves U2 next, and laid out at 12 (D1 by a long line, not
                drawn in a text diagram; Bb at 14 with W1 at 16 and W2 at
                20); W1 and W2 queue X1 and X2 right after U2, each after
                the one added before it. So U2 goes at 22, X1 at 26, X2 at 30
                and U3 last at 34.
        row 0: Gg 2, only marriage 3, Hh 4, U1 12, only marriage 13, V1 14,
               U2 22, only marriage 23, V2 24, X1 26, only marriage 27,
               Y1 28, X2 30, only marriage 31, Y2 32, U3 34,
               only marriage 35, V3 36
        row 1: first sib 0, between sibs 1 and 2, many children 3,
               mid sib 4, between sibs 5 to 7, last sib 8; first sib 12,
               many children 13, last sib 14; first sib and only child at
               22 and 23, 26 and 27, 30 and 31, 34 and 35
        row 2: S1 0, only marriage 1, D1 2, S2 4, only marriage 5, D2 6,
               S3 8, only marriage 9, D3 10, Bb 14, first marriage 15,
               W1 16, last marriage 19, W2 20
        row 3: first sib and only child at 0 and 1, 4 and 5, 8 and 9,
               14 and 15, 18 and 19
        row 4: K1 0, K2 4, K3 8, L1 14, L2 18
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


def outside_couple(husband, wife):
    """An outside couple's three bands, its wife's column first: the couple
    over the first sib and only child of its daughter, drawn elsewhere."""
    return [
        pad(wife + " F") + E3 + E + E3 + E,
        ONLY_MARRIAGE + ONLY_CHILD + E + E3 + E,
        pad(husband + " M") + FIRST_SIB + E + E3 + E,
    ]


BLANK = E + E3 + E + E3 + E

save("three_sons.tre",
    # columns 36 to 22
    outside_couple("U3", "V3") + [BLANK] +
    outside_couple("X2", "Y2") + [BLANK] +
    outside_couple("X1", "Y1") + [BLANK] +
    outside_couple("U2", "V2") + [
    # column 21
    BLANK,
    # column 20
    E + E3 + pad("W2 F") + E3 + E,
    # column 19
    E + E3 + LAST_MARRIAGE + ONLY_CHILD + E,
    # column 18
    E + E3 + E + FIRST_SIB + pad("L2 M"),
    # column 17
    BLANK,
    # column 16
    E + E3 + pad("W1 F") + E3 + E,
    # column 15
    E + E3 + FIRST_MARRIAGE + ONLY_CHILD + E,
    # column 14
    pad("V1 F") + LAST_SIB + pad("Bb M") + FIRST_SIB + pad("L1 M"),
    # column 13
    ONLY_MARRIAGE + MANY_CHILDREN + E + E3 + E,
    # column 12
    pad("U1 M") + FIRST_SIB + E + E3 + E,
    # column 11
    BLANK,
    # column 10
    E + E3 + pad("D3 F") + E3 + E,
    # column 9
    E + E3 + ONLY_MARRIAGE + ONLY_CHILD + E,
    # column 8
    E + LAST_SIB + pad("S3 M") + FIRST_SIB + pad("K3 F"),
    # column 7
    E + BETWEEN_SIBS + E + E3 + E,
    # column 6
    E + BETWEEN_SIBS + pad("D2 F") + E3 + E,
    # column 5
    E + BETWEEN_SIBS + ONLY_MARRIAGE + ONLY_CHILD + E,
    # column 4
    pad("Hh F") + MID_SIB + pad("S2 M") + FIRST_SIB + pad("K2 F"),
    # column 3
    ONLY_MARRIAGE + MANY_CHILDREN + E + E3 + E,
    # column 2
    pad("Gg M") + BETWEEN_SIBS + pad("D1 F") + E3 + E,
    # column 1
    E + BETWEEN_SIBS + ONLY_MARRIAGE + ONLY_CHILD + E,
    # column 0
    E + FIRST_SIB + pad("S1 M") + FIRST_SIB + pad("K1 F"),
])


# Keys: the key table turned on its side as any table is, one band per table
# column from column 3 down. A key shows no numbered lines, so each of its
# cells is one line of its own: a text cell its text (cut to 20 characters),
# a key person its identifier line, which for a person without an identifier
# is the gender letter after one blank.
#
#   key_titled.tre  "Key to symbols", then 0 Unaffected, 1 Affected and 101
#                   Affected, deceased; Epson codes, 6 generations.
#       row 0: the title 2; rows 2, 4, 6: a key person 0, its text 2
#   key_two_generations.tre  no title; 2 Mild, 3 Grid pattern, a text longer
#                   than twenty, 105 Dead, class 5 and 9 Checks; no Epson
#                   codes, 2 generations: rows 0 to 4, so two key lines.
#       row 0: empty; rows 2, 4 (6 and 8 not printed): a key person 0, its text 2
KEY_PERSON = pad(" M")

save("key_titled.tre", [
    # column 3
    E + E3 + E + E3 + E + E3 + E,
    # column 2
    pad("Key to symbols") + E3 + pad("Unaffected") + E3 + pad("Affected") + E3 + pad("Affected, deceased"),
    # column 1
    E + E3 + E + E3 + E + E3 + E,
    # column 0
    E + E3 + KEY_PERSON + E3 + KEY_PERSON + E3 + KEY_PERSON,
], prologue=EPSON)

save("key_two_generations.tre", [
    # column 3
    E + E3 + E + E3 + E,
    # column 2
    E + E3 + pad("Mild") + E3 + "Grid pattern, a text",
    # column 1
    E + E3 + E + E3 + E,
    # column 0
    E + E3 + KEY_PERSON + E3 + KEY_PERSON,
])
