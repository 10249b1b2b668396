#!/bin/sh
# Times the real stemma drawing large pictures at its command prompt, where
# nothing shows them (STEMMA_DISPLAY=none):
#
# 1. A founder couple with 20 children, each married with 20 children of
#    their own (400 grandchildren side by side), and under the first
#    grandchild a line of descent of 30 more generations: with the default
#    sizes a picture of 16 040 x 3 960 pixels (7.9 MB as an MSP file).
#      as it comes       drawn and saved as F0.MSP, with memory to spare
#                        (a picture this large goes to the work file)
#      short of memory   STEMMA_MEMORY_LIMIT leaves room for the screen tile
#                        and the band buffer but not the picture, which is
#                        kept in the work file and put in place at the end
#      cp                a copy of the finished MSP file, the floor
#      start-up          start-up, loading and linking alone (X at the prompt)
#    Targets: as it comes at most 3 x cp; short of memory at most 1.3 x as
#    it comes.
# 2. The same with 80 children and 130 generations of descent: a picture of
#    64 040 x 15 960 pixels (128 MB), drawn as it comes (no memory limit).
#    Targets: the slowest run at most 1.3 x the median; with a second build
#    given (the build before), the median at most 1.0 x that build's.
#
# Whole processes are timed, round after round through every command of
# every build (RUNS rounds, 15 by default), medians; the peak memory of each
# drawing by GNU time. Run by hand: bench/stemma_pictures.sh [BUILD ...]
# [-- RUNS] (see bench/common.sh)
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
default_runs=15
. "$here/bench/common.sh"
programs=$(for b in $bins; do echo "$b/stemma"; done)

python3 - "$work" "$runs" $programs <<'PYTHON'
import os, sys
import bench_pedigrees
import timing

folder, runs, programs = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
members = bench_pedigrees.picture_benchmark(folder)
huge_members = bench_pedigrees.picture_benchmark(folder, children=80, descent=130, name="HUGE.DAT")
switches = ["BIG.DAT", "/c1000", "/r40", "/g40"]
huge_switches = ["HUGE.DAT", "/c2000", "/r140", "/g140"]
environment = dict(os.environ, STEMMA_SCREEN="none", STEMMA_DISPLAY="none", STEMMA_KEYS="/dev/null")
environment.pop("STEMMA_MEMORY_LIMIT", None)
# The tile (640 x 480 pixels, 38 400 bytes) and the band buffer (16 040 x 480, 962 400 bytes) fit, the picture does not.
short_of_memory = {"STEMMA_MEMORY_LIMIT": "2000000"}

def run(command, text="", extra=None):
    return timing.run(command, cwd=folder, text=text, env=dict(environment, **(extra or {})))

def peak_kb(command, text, extra=None):
    return timing.peak_kb(command, cwd=folder, text=text, env=dict(environment, **(extra or {})))

def keep(b, name):
    os.replace(os.path.join(folder, "F0.MSP"), os.path.join(folder, "%d-%s" % (b, name)))

def read(name):
    with open(os.path.join(folder, name), "rb") as f:
        return f.read()

commands = {}
for b, program in enumerate(programs):
    commands[(b, "start-up")] = lambda p=program: run([p] + switches, "X\n")
    commands[(b, "memory")] = lambda p=program, b=b: (run([p] + switches, "F0\n"), keep(b, "memory.msp"))[0]
    commands[(b, "file")] = lambda p=program, b=b: (run([p] + switches, "F0\n", short_of_memory), keep(b, "file.msp"))[0]
    commands[(b, "huge")] = lambda p=program, b=b: (run([p] + huge_switches, "F0\n"), keep(b, "huge.msp"))[0]
run([programs[0]] + switches, "F0\n")
keep(0, "memory.msp")
commands["cp"] = lambda: run(["cp", "0-memory.msp", "copy.msp"])
times = timing.rounds(commands, runs)
median = {key: timing.median(t) for key, t in times.items()}
slowest = {key: max(t) for key, t in times.items()}

ratio_line = timing.ratio_line
memory_picture = read("0-memory.msp")
width, height = int.from_bytes(memory_picture[4:6], "little"), int.from_bytes(memory_picture[6:8], "little")
huge_picture = read("0-huge.msp")
huge_width, huge_height = int.from_bytes(huge_picture[4:6], "little"), int.from_bytes(huge_picture[6:8], "little")
print("%d rounds, medians" % runs)
print("%d members, a picture of %d x %d pixels (%.1f MB); %d members, a picture of %d x %d pixels (%.1f MB)" % (
    members, width, height, len(memory_picture) / 1e6, huge_members, huge_width, huge_height, len(huge_picture) / 1e6))
print("  cp of the picture's bytes                        %.4f s" % median["cp"])
for b, program in enumerate(programs):
    print(program)
    print("  start-up, load and link alone (X)                %.4f s" % median[(b, "start-up")])
    print("  drawn as it comes                                %.4f s" % median[(b, "memory")])
    print("  drawn short of memory                            %.4f s" % median[(b, "file")])
    print("  the large picture, median and slowest            %.4f s  %.4f s" % (median[(b, "huge")], slowest[(b, "huge")]))
    ratio_line("drawn as it comes / cp", median[(b, "memory")] / median["cp"], 3.0)
    ratio_line("drawn short of memory / as it comes", median[(b, "file")] / median[(b, "memory")], 1.3)
    ratio_line("the large picture, slowest / median run", slowest[(b, "huge")] / median[(b, "huge")], 1.3)
    if b > 0:
        # This build's median at most the first build's: the ratio this / first.
        print("  the large picture, this build's median against the first build's:")
        ratio_line("this / %s" % programs[0], median[(b, "huge")] / median[(0, "huge")], 1.0)
    print("  peak memory: %.1f MB drawn as it comes, %.1f MB short of memory, %.1f MB the large picture" % (
        peak_kb([program] + switches, "F0\n") / 1e3, peak_kb([program] + switches, "F0\n", short_of_memory) / 1e3,
        peak_kb([program] + huge_switches, "F0\n") / 1e3))
    same = read("%d-memory.msp" % b) == memory_picture and read("%d-file.msp" % b) == memory_picture and \
        read("%d-huge.msp" % b) == huge_picture
    print("  every picture the same as the first build's: %s" % ("yes" if same else "NO"))
left = sorted(n for n in os.listdir(folder) if "TEMPBUFF" in n)
print("work files left behind: %s" % (", ".join(left) or "none"))
PYTHON
echo "load: $(uptime)"
