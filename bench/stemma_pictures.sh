#!/bin/sh
# Times the real stemma drawing one large picture at its command prompt: a
# founder couple with 20 children, each married with 20 children of their
# own (400 grandchildren side by side), and under the first grandchild a line
# of descent of 30 more generations. With the default sizes that is a picture
# of about 16 000 x 4 000 pixels (8 MB as an MSP file). Each run is timed
# three times and the fastest kept:
#   in memory         the picture kept in a sprite, then written as F0.MSP
#   through the file  STEMMA_MEMORY_LIMIT leaves room for a screen tile only,
#                     so the picture is kept in TEMPBUFF.MSP, renamed at the end
#   cp                a copy of the finished MSP file, for comparison
# and the time of start-up, loading and linking alone (X at the prompt),
# which both drawing times include. Run by hand: bench/stemma_pictures.sh [BUILD]
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
cmake --build "$build" --target stemma -j4 >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$build/bin/stemma" "$work" <<'PYTHON'
import os, subprocess, sys, time

stemma, folder = sys.argv[1], sys.argv[2]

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
    lines += [pid, "%s,%d" % (sex, diagnosis), "%s,%s" % (father, mother) if father else ","]
    lines += ["b. %d" % (1900 + len(lines) % 100), "text"] + [""] * 9
with open(os.path.join(folder, "BIG.DAT"), "w") as out:
    out.write("\n".join(lines) + "\n")

switches = ["BIG.DAT", "/c1000", "/r40", "/g40"]
environment = dict(os.environ, STEMMA_SCREEN="none", STEMMA_DISPLAY="none", STEMMA_KEYS="/dev/null")

def fastest(command, text="", extra=None):
    best = None
    for _ in range(3):
        start = time.perf_counter()
        done = subprocess.run(command, cwd=folder, input=text.encode(), stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, env=dict(environment, **(extra or {})))
        elapsed = time.perf_counter() - start
        if done.returncode != 0 or done.stderr.strip():
            sys.exit("%s failed (%d): %s" % (command[0], done.returncode, done.stderr.decode(errors="replace")[:500]))
        best = elapsed if best is None else min(best, elapsed)
    return best

def picture_size(name):
    with open(os.path.join(folder, name), "rb") as f:
        header = f.read(8)
    return int.from_bytes(header[4:6], "little"), int.from_bytes(header[6:8], "little")

base = fastest([stemma] + switches, "X\n")
memory = fastest([stemma] + switches, "F0\n")
width, height = picture_size("F0.MSP")
size = os.path.getsize(os.path.join(folder, "F0.MSP"))
os.rename(os.path.join(folder, "F0.MSP"), os.path.join(folder, "memory.msp"))
through_file = fastest([stemma] + switches, "F0\n", {"STEMMA_MEMORY_LIMIT": "2000000"})
same = open(os.path.join(folder, "F0.MSP"), "rb").read() == open(os.path.join(folder, "memory.msp"), "rb").read()
left = [n for n in os.listdir(folder) if "TEMPBUFF" in n]
copy = fastest(["cp", "memory.msp", "copy.msp"])

print("%d members, a picture of %d x %d pixels (%.1f MB)" % (len(people), width, height, size / 1e6))
print("start-up, load and link alone   %.3f s" % base)
print("drawn in memory                 %.3f s  (%.3f s beyond start-up)" % (memory, memory - base))
print("drawn through TEMPBUFF.MSP      %.3f s  (%.3f s beyond start-up)" % (through_file, through_file - base))
print("cp of a file of that size       %.3f s" % copy)
print("both pictures the same: %s; TEMPBUFF.MSP left behind: %s" % ("yes" if same else "NO", "YES" if left else "no"))
PYTHON
