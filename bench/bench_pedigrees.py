"""Generated pedigrees that the timing scripts draw, written as DAT files.

picture_benchmark(folder, children=20, descent=30, name="BIG.DAT"): a
founder couple with 20 children, each married with 20 children of their own
(400 grandchildren side by side), and under the first grandchild a line of
descent of 30 more generations. With the default sizes its picture is
16 040 x 3 960 pixels; with 80 children and 130 generations of descent,
64 040 x 15 960. Returns the number of members.

four_families(folder, name, members): four large families of about
members / 4 each: a founder couple and six to eight generations of
descendants, each married to a spouse from outside. Returns the founders'
identifiers and the number of members. With codes=True, text line 2 of every
member holds status codes of the standard notation (twins of unknown
zygosity every fifth member, so that sibships gather them, and one other
code of each kind in turn).

linkage_files(folder, members): the same pedigree of families of about 100
members over several generations written three times, as pNNN.dat (CR LF),
pNNN.ped and pNNN.sdf (CR LF); one spouse in fifty is left out of the files,
so that linking adds the missing parent. Returns the number of members in
each file and, for each format, the identifiers of the founders (the first
member of each family).
"""
import os
import random


def write_dat(path, lines):
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")


def record(pid, sex, diagnosis, father, mother):
    """The first three lines of a member's record."""
    return [pid, "%s,%d" % (sex, diagnosis), "%s,%s" % (father, mother) if father else ","]


def picture_benchmark(folder, children=20, descent=30, name="BIG.DAT"):
    people = []

    def person(pid, sex, father=None, mother=None, diagnosis=0):
        people.append((pid, sex, diagnosis, father, mother))
        return pid

    person("F0", "M")
    person("W0", "F")
    for c in range(children):
        child = person("C%d" % c, "M", "F0", "W0", c % 10)
        wife = person("D%d" % c, "F")
        for g in range(20):
            person("G%d-%d" % (c, g), "MF"[g % 2], child, wife, (c + g) % 10 + 100 * (g % 7 == 0))
    father = "G0-0"
    for level in range(descent):
        wife = person("L%d" % level, "F")
        father = person("H%d" % level, "M", father, wife, level % 10)
    lines = []
    for pid, sex, diagnosis, father, mother in people:
        lines += record(pid, sex, diagnosis, father, mother)
        lines += ["b. %d" % (1900 + len(lines) % 100), "text"] + [""] * 9
    write_dat(os.path.join(folder, name), lines)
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


def linkage_families(members):
    """(family, number, sex, father, mother) of every member written: founders,
    their children, spouses marrying in and their children."""
    random.seed(1)
    people = []
    family = 0
    while len(people) < members:
        family += 1
        size = min(100, members - len(people))
        folk = []  # (number, sex, father, mother, written)

        def person(sex, father=0, mother=0, written=True):
            folk.append((len(folk) + 1, sex, father, mother, written))
            return len(folk)

        couples = [(person(1), person(2))]
        while len(folk) < size and couples:
            father, mother = couples.pop(0)
            for _ in range(random.randint(1, 4)):
                if len(folk) >= size:
                    break
                child = person(random.choice((1, 2)), father, mother)
                if len(folk) < size and random.random() < 0.6:
                    sex = folk[child - 1][1]
                    spouse = person(3 - sex, written=random.random() >= 0.02)
                    couples.append((child, spouse) if sex == 1 else (spouse, child))
        people += [(family,) + p[:4] for p in folk if p[4]]
    return people


def linkage_files(folder, members):
    def write(name, lines, ending):
        with open(os.path.join(folder, name), "w", newline="") as out:
            out.write(ending.join(lines) + ending)

    dat, ped, sdf = [], [], []
    people = linkage_families(members)
    families = people[-1][0]
    founders = {"dat": ["F%d-1" % f for f in range(1, families + 1)],
                "ped": ["%d001" % f for f in range(1, families + 1)],
                "sdf": ["%d0001" % f for f in range(1, families + 1)]}
    for family, number, sex, father, mother in people:
        gender = "M" if sex == 1 else "F"
        pid = lambda n: "F%d-%d" % (family, n)
        dat += [pid(number), "%s,%d" % (gender, number % 3), (pid(father) + "," + pid(mother)) if father else ","]
        dat += ["born %d" % (1900 + number % 100), "generation text"] + [""] * 9
        ped.append("%d %d %d %d %d  %d  1 2" % (family, number, father, mother, sex, 1 + number % 2))
        # Individuals with four digits, so that each identifier (the family's
        # word and the individual's) is one person's: with blanks in front,
        # family 1's individual 16 and family 11's individual 6 would both be
        # 116, and the run would time thousands of notes about them.
        parents = "%04d%04d" % (father, mother) if father else " " * 8
        sdf.append("%-8d%04d %-48s%-6s%s%s%-4s%-8s%-4s%-8s" % (
            family, number, "NAME OF PERSON", "190001", gender, parents, "AFF", 1 + number % 2, "D1S7", "12"))
    write("p%d.dat" % members, dat, "\r\n")
    write("p%d.ped" % members, ped, "\n")
    write("p%d.sdf" % members, sdf, "\r\n")
    return len(ped), founders
