#!/bin/sh
# Times the real stemma drawing one large picture at its command prompt: a
# founder couple with 20 children, each married with 20 children of their
# own (400 grandchildren side by side), and under the first grandchild a line
# of descent of 30 more generations. With the default sizes that is a picture
# of 16 040 x 3 960 pixels (7.9 MB as an MSP file), drawn where nothing shows
# it (STEMMA_DISPLAY=none). Whole processes are timed on both sides, each
# seven times in turn and the fastest kept:
#   in memory         the picture kept in memory, then written as F0.MSP
#   through the file  STEMMA_MEMORY_LIMIT leaves room for the screen tile and
#                     the band buffer but not the picture, which is kept in
#                     the work file and put in place at the end
#   cp                a copy of the finished MSP file, the floor
#   start-up          start-up, loading and linking alone (X at the prompt)
# and prints each ratio beside its target, with the peak memory of the two
# drawings (GNU time). Run by hand: bench/stemma_pictures.sh [BUILD] (see bench/common.sh)
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/bench/common.sh"
stemma=$bin/stemma

python3 - "$stemma" "$work" "$here/bench" <<'PYTHON'
import os, sys
import timing

stemma, folder = sys.argv[1], sys.argv[2]
sys.path.insert(0, sys.argv[3])
import bench_pedigrees

members = bench_pedigrees.picture_benchmark(folder)
switches = ["BIG.DAT", "/c1000", "/r40", "/g40"]
environment = dict(os.environ, STEMMA_SCREEN="none", STEMMA_DISPLAY="none", STEMMA_KEYS="/dev/null")
# The tile (640 x 480 pixels, 38 400 bytes) and the band buffer (16 040 x 480, 962 400 bytes) fit, the picture does not.
short_of_memory = {"STEMMA_MEMORY_LIMIT": "2000000"}
def run(command, text="", extra=None):
    return timing.run(command, cwd=folder, text=text, env=dict(environment, **(extra or {})))

def peak_kb(command, text, extra=None):
    return timing.peak_kb(command, cwd=folder, text=text, env=dict(environment, **(extra or {})))

# The runs are timed in turn, round after round, so that a busy moment of
# the machine falls on all of them alike.
def keep(name):
    os.replace(os.path.join(folder, "F0.MSP"), os.path.join(folder, name))

cases = {
    "start-up": lambda: run([stemma] + switches, "X\n"),
    "memory": lambda: (run([stemma] + switches, "F0\n"), keep("memory.msp"))[0],
    "file": lambda: (run([stemma] + switches, "F0\n", short_of_memory), keep("file.msp"))[0],
    "cp": lambda: run(["cp", "memory.msp", "copy.msp"]),
}
best = {name: timing.best(t) for name, t in timing.rounds(cases, 7, warm_up=False).items()}

def read(name):
    with open(os.path.join(folder, name), "rb") as f:
        return f.read()

memory_picture = read("memory.msp")
width, height = int.from_bytes(memory_picture[4:6], "little"), int.from_bytes(memory_picture[6:8], "little")
same = memory_picture == read("file.msp")
left = sorted(n for n in os.listdir(folder) if "TEMPBUFF" in n)
memory_peak = peak_kb([stemma] + switches, "F0\n")
file_peak = peak_kb([stemma] + switches, "F0\n", short_of_memory)

ratio_line = timing.ratio_line

print("%d members, a picture of %d x %d pixels (%.1f MB)" % (members, width, height, len(memory_picture) / 1e6))
print("  start-up, load and link alone (X)                %.4f s" % best["start-up"])
print("  drawn in memory                                  %.4f s" % best["memory"])
print("  drawn through the work file                      %.4f s" % best["file"])
print("  cp of the picture's bytes                        %.4f s" % best["cp"])
ratio_line("drawn in memory / cp", best["memory"] / best["cp"], 3.0)
ratio_line("drawn through the work file / drawn in memory", best["file"] / best["memory"], 1.3)
print("  peak memory: %.1f MB drawn in memory, %.1f MB through the work file" % (memory_peak / 1e3, file_peak / 1e3))
print("  both pictures the same: %s; work files left behind: %s" % ("yes" if same else "NO", ", ".join(left) or "none"))
PYTHON
