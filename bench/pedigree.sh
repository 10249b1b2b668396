#!/bin/sh
# Times loading and linking generated pedigrees of 1 000, 10 000 and 100 000
# members in the DAT, PED and SDF formats, beside `wc -l` of the same file as
# the floor, and prints how the time grows from 10 000 to 100 000 members
# (linear growth gives about 10). Run by hand: bench/pedigree.sh [BUILD]
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
cmake --build "$build" --target pedigree_load -j4 >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$build/tests/pedigree_load" "$work" <<'PYTHON'
import random, subprocess, sys, time

load, folder = sys.argv[1], sys.argv[2]
sizes = (1000, 10000, 100000)

# Families of about 100 members over several generations: founders, their
# children, spouses marrying in and their children; one spouse in fifty is
# left out of the file, so that linking adds the missing parent.
def families(members):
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

def write(name, lines, ending):
    with open(name, "w", newline="") as out:
        out.write(ending.join(lines) + ending)

for members in sizes:
    dat, ped, sdf = [], [], []
    for family, number, sex, father, mother in families(members):
        gender = "M" if sex == 1 else "F"
        pid = lambda n: "F%d-%d" % (family, n)
        dat += [pid(number), "%s,%d" % (gender, number % 3), (pid(father) + "," + pid(mother)) if father else ","]
        dat += ["born %d" % (1900 + number % 100), "generation text"] + [""] * 9
        ped.append("%d %d %d %d %d  %d  1 2" % (family, number, father, mother, sex, 1 + number % 2))
        parents = "%4d%4d" % (father, mother) if father else " " * 8
        sdf.append("%-8d%4d %-48s%-6s%s%s%-4s%-8s%-4s%-8s" % (
            family, number, "NAME OF PERSON", "190001", gender, parents, "AFF", 1 + number % 2, "D1S7", "12"))
    write("%s/p%d.dat" % (folder, members), dat, "\r\n")
    write("%s/p%d.ped" % (folder, members), ped, "\n")
    write("%s/p%d.sdf" % (folder, members), sdf, "\r\n")

def best_of_five(format, name):
    runs = []
    for _ in range(5):
        words = subprocess.run([load, format, name], check=True, capture_output=True, text=True).stdout.split()
        start = time.perf_counter()
        subprocess.run(["wc", "-l", name], check=True, capture_output=True)
        floor = time.perf_counter() - start
        runs.append((float(words[6]) + float(words[8]), float(words[6]), float(words[8]), floor, int(words[1]), int(words[2][1:])))
    return min(runs)

print("%-6s %8s %8s %9s %9s %9s %9s" % ("format", "members", "linked", "load s", "link s", "total s", "wc -l s"))
totals = {}
for format in ("dat", "ped", "sdf"):
    for members in sizes:
        total, loaded, linked, floor, read, after = best_of_five(format, "%s/p%d.%s" % (folder, members, format))
        totals[format, members] = total
        print("%-6s %8d %8d %9.4f %9.4f %9.4f %9.4f" % (format, read, after, loaded, linked, total, floor))
print()
for format in ("dat", "ped", "sdf"):
    print("%s: time for 100 000 / time for 10 000 = %.1f (at most 12 is linear)"
          % (format, totals[format, 100000] / totals[format, 10000]))
PYTHON
