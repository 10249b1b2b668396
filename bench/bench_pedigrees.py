"""Generated pedigrees that the timing scripts draw, written as DAT files.

picture_benchmark(folder): BIG.DAT, a founder couple with 20 children, each
married with 20 children of their own (400 grandchildren side by side), and
under the first grandchild a line of descent of 30 more generations. With the
default sizes its picture is 16 040 x 3 960 pixels. Returns the number of
members.

four_families(folder, name, members): four large families of about
members / 4 each: a founder couple and six to eight generations of
descendants, each married to a spouse from outside. Returns the founders'
identifiers and the number of members. With codes=True, text line 2 of every
member holds status codes of the standard notation (twins of unknown
zygosity every fifth member, so that sibships gather them, and one other
code of each kind in turn).
"""
import os
import random


def write_dat(path, lines):
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")


def record(pid, sex, diagnosis, father, mother):
    """The first three lines of a member's record."""
    return [pid, "%s,%d" % (sex, diagnosis), "%s,%s" % (father, mother) if father else ","]


def picture_benchmark(folder):
    people = []

    def person(pid, sex, father=None, mother=None, diagnosis=0):
        people.append((pid, sex, diagnosis, father, mother))
        return pid

    person("F0", "M")
    person("W0", "F")
    for c in range(20):
        child = person("C%d" % c, "M", "F0", "W0", c % 10)
        wife = person("D%d" % c, "F")
        for g in range(20):
            person("G%d-%d" % (c, g), "MF"[g % 2], child, wife, (c + g) % 10 + 100 * (g % 7 == 0))
    father = "G0-0"
    for level in range(30):
        wife = person("L%d" % level, "F")
        father = person("H%d" % level, "M", father, wife, level % 10)
    lines = []
    for pid, sex, diagnosis, father, mother in people:
        lines += record(pid, sex, diagnosis, father, mother)
        lines += ["b. %d" % (1900 + len(lines) % 100), "text"] + [""] * 9
    write_dat(os.path.join(folder, "BIG.DAT"), lines)
    return len(people)


def family(number, size, people):
    """One family of about size members, generation by generation: each couple
    has two to six children (four on average), each child but in the last
    generation marries a spouse from outside."""
    random.seed(number)
    count = 0

    def person(sex, father=None, mother=None):
        nonlocal count
        count += 1
        pid = "F%d-%d" % (number, count)
        people.append((pid, sex, father, mother, 1900 + count % 100))
        return pid

    couples = [(person("M"), person("F"))]
    while couples and count < size:
        next_couples = []
        for father, mother in couples:
            for _ in range(random.randint(2, 6)):
                if count >= size:
                    break
                sex = random.choice("MF")
                child = person(sex, father, mother)
                if count < size:
                    spouse = person("F" if sex == "M" else "M")
                    next_couples.append((child, spouse) if sex == "M" else (spouse, child))
        couples = next_couples
    return "F%d-1" % number


CODES = ["CAR", "PRE", "AI", "AO", "E", "NC", "INF", "PG", "SB", "SAB", "TOP", "ECT", "NOCAR", "P", "C", "", "", ""]


def four_families(folder, name, members, families=4, codes=False):
    people = []
    founders = [family(f, members // families, people) for f in range(1, families + 1)]
    lines = []
    for number, (pid, sex, father, mother, year) in enumerate(people):
        lines += record(pid, sex, year % 3, father, mother)
        status = ("TW:1 " if number % 5 == 0 else "") + CODES[number % len(CODES)] if codes else ""
        lines += ["b. %d" % year, status.strip()] + [""] * 9
    write_dat(os.path.join(folder, name), lines)
    return founders, len(people)
