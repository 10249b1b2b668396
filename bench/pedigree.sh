#!/bin/sh
# Times stemma loading and linking generated pedigrees of 100 000 and
# 1 000 000 members in the DAT, PED and SDF formats beside `wc -l` of the same
# file, and measures the peak memory of each run. Run by hand after a build:
#
#   bench/pedigree.sh [BUILD ...] [-- RUNS]
#
# Each BUILD is a build folder or a folder of programs (see bench/common.sh);
# the default is build/. With several builds every command of every build is timed in the same rounds, so
# that they meet the same load.
#
# Whole processes are timed on both sides: `stemma FILE` answering X at its
# prompt (the pedigree is read, then linked before the first question, then
# the run ends) and `wc -l FILE`, round after round through every command, so
# that a burst of load from other programs falls on all of them alike. The
# table shows the median and the best of RUNS (11; 3 for the files of a
# million members) and the ratio of the medians. The peak memory is the
# maximum resident set size that /usr/bin/time -v reports, less the file's
# own size, per member read; "beyond an empty run" also leaves out the peak
# of stemma on a pedigree of one member (the program and its libraries).
#
# Targets: at most 10 x `wc -l` at 100 000 members; at most 250 bytes per
# member beyond the file's own size; a million members at most 11 x the time
# of 100 000.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
default_runs=11
. "$here/bench/common.sh"
programs=$(for b in $bins; do echo "$b/stemma"; done)
cd "$work"

python3 - "$runs" $programs <<'PYTHON'
import os, random, sys
import timing

runs, programs = int(sys.argv[1]), sys.argv[2:]
sizes = (100000, 1000000)
formats = ("dat", "ped", "sdf")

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

members_in = {}
for members in sizes:
    dat, ped, sdf = [], [], []
    for family, number, sex, father, mother in families(members):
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
    for format in formats:
        members_in["p%d.%s" % (members, format)] = len(ped)
write("one.dat", ["ONE", "M,0", ","] + [""] * 11, "\r\n")

# The prompt gets X: stemma reads the file, links it before its first
# question, then ends. Messages that wait for a key go to standard error.
environment = dict(os.environ, STEMMA_SCREEN="none", STEMMA_KEYS="/dev/null")
def stemma(program, name):
    return [program, name]

def run(command):
    return timing.run(command, text="X\n", env=environment, quiet=False)

def peak_kb(command):
    return timing.peak_kb(command, text="X\n", env=environment)

commands = {}
for name in members_in:
    commands[("wc", name)] = ["wc", "-l", name]
    for b, program in enumerate(programs):
        commands[(b, name)] = stemma(program, name)
# The warm-up puts the files in the page cache.
times = timing.rounds({key: (lambda command=command: run(command)) for key, command in commands.items()}, runs,
                      only=lambda key, number: number < 3 or "p1000000" not in key[1])
median = {key: timing.median(t) for key, t in times.items()}
best = {key: timing.best(t) for key, t in times.items()}

print("%d rounds (3 for a million members); median and best in ms" % runs)
for b, program in enumerate(programs):
    empty = timing.median(peak_kb(stemma(program, "one.dat")) for _ in range(3))
    print(program)
    print("  stemma on one member: peak %.1f MB" % (empty / 1024))
    print("  %-16s %9s %9s %9s %9s %7s  %8s %10s %10s" % ("file", "members", "stemma", "best", "wc -l", "ratio",
                                                          "peak MB", "B/member", "beyond"))
    beyond = {}
    for name, members in members_in.items():
        peak = timing.median(peak_kb(stemma(program, name)) for _ in range(3)) * 1024
        beyond_file = beyond[name] = (peak - os.path.getsize(name)) / members
        beyond_empty = beyond_file - empty * 1024 / members
        ratio = median[(b, name)] / median[("wc", name)]
        print("  %-16s %9d %9.1f %9.1f %9.2f %6.1fx  %8.1f %10.0f %10.0f" % (
            name, members, median[(b, name)] * 1000, best[(b, name)] * 1000, median[("wc", name)] * 1000, ratio,
            peak / 2**20, beyond_file, beyond_empty))
    for format in formats:
        small, large = median[(b, "p100000.%s" % format)], median[(b, "p1000000.%s" % format)]
        ratio = median[(b, "p100000.%s" % format)] / median[("wc", "p100000.%s" % format)]
        memory = beyond["p100000.%s" % format]
        print("  %s: 100 000 members %.1f x wc -l (target at most 10: %s), %.0f bytes a member beyond the file"
              " (at most 250: %s); 1 000 000 / 100 000 = %.1f (at most 11: %s)" % (
                  format, ratio, "met" if ratio <= 10 else "missed", memory, "met" if memory <= 250 else "missed",
                  large / small, "met" if large / small <= 11 else "missed"))
print("B/member: peak less the file's size, per member (target at most 250); beyond: less the run on one member too")
PYTHON
uptime
