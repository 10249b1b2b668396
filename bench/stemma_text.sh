#!/bin/sh
# Times the real stemma at its command prompt on generated pedigrees of
# 10 000 and 100 000 members, each four large families: a founder couple and
# six to eight generations of descendants, each married to a spouse from
# outside. Each run is timed seven times (processor time, user and system)
# and the fastest kept:
#   start-up and load   /m: the pedigree is read, then Quit in the main menu
#   + link              X at the prompt: linked before the first question
#   + draw              the four founders typed, each laid out and written as
#                       a text diagram (/p0, /c1000000, /r40, /g40)
# and prints how each grows from 10 000 to 100 000 members (linear growth
# gives about 10; the target is at most 12) and the drawing time per person
# drawn. Run by hand: bench/stemma_text.sh [BUILD]
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
cmake --build "$build" --target stemma -j4 >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$build/bin/stemma" "$work" <<'PYTHON'
import os, random, resource, subprocess, sys, time

stemma, folder = sys.argv[1], sys.argv[2]
families = 4

# One family of about `size` members, generation by generation: each couple
# has two to six children (four on average), each child but in the last
# generation marries a spouse from outside.
def family(number, size, people):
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

def write_pedigree(name, members):
    people = []
    founders = [family(f, members // families, people) for f in range(1, families + 1)]
    lines = []
    for pid, sex, father, mother, year in people:
        lines += [pid, "%s,%d" % (sex, year % 3), "%s,%s" % (father, mother) if father else ","]
        lines += ["b. %d" % year] + [""] * 10
    with open(os.path.join(folder, name), "w") as out:
        out.write("\n".join(lines) + "\n")
    return founders, len(people)

def cpu_of_children():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime

# The processor time (user and system) of the run, which other work on the
# machine disturbs less than the time on the clock.
# A run that reaches the main menu (/m) quits there.
quit_keys = os.path.join(folder, "quit.keys")
with open(quit_keys, "w") as keys:
    keys.write("q Enter\n")

def fastest(arguments, text):
    best = None
    for _ in range(7):
        start = cpu_of_children()
        done = subprocess.run([stemma] + arguments, cwd=folder, input=text.encode(), stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, env=dict(os.environ, STEMMA_SCREEN="none", STEMMA_KEYS=quit_keys))
        elapsed = cpu_of_children() - start
        if done.returncode != 0 or done.stderr.strip():
            sys.exit("stemma failed (%d): %s" % (done.returncode, done.stderr.decode(errors="replace")[:500]))
        best = elapsed if best is None else min(best, elapsed)
    return best

def drawn_persons(founders):
    total = 0
    for founder in founders:
        with open(os.path.join(folder, founder + ".TRE"), "rb") as diagram:
            # Each person's identifier line holds "F<family>-" once.
            total += diagram.read().count(b"F%s-" % founder.split("-")[0][1:].encode())
    return total

results = {}
for members in (10000, 100000):
    name = "BIG%d.DAT" % members
    founders, count = write_pedigree(name, members)
    switches = [name, "/p0", "/e0", "/c1000000", "/r40", "/g40"]
    load = fastest(switches + ["/m"], "")
    link = fastest(switches, "X\n")
    draw = fastest(switches, "\n".join(founders) + "\n")
    persons = drawn_persons(founders)
    size = sum(os.path.getsize(os.path.join(folder, f + ".TRE")) for f in founders)
    results[members] = (load, link, draw)
    print("%6d members: start-up and load %.3f s, + link %.3f s, + draw %.3f s "
          "(%d persons drawn in %d KB of diagrams, %.2f us per person drawn)" %
          (count, load, link, draw, persons, size // 1024, (draw - link) / persons * 1e6))

small, large = results[10000], results[100000]
print("growth for 10 x the members: load %.1f, load and link %.1f, whole run %.1f, drawing alone %.1f" %
      (large[0] / small[0], large[1] / small[1], large[2] / small[2], (large[2] - large[1]) / (small[2] - small[1])))
PYTHON
