#!/bin/sh
# Times stemma loading and linking generated pedigrees of 100 000 and
# 1 000 000 members in the DAT, PED and SDF formats beside the floor of that
# work (bench/load_floor.c: the file read with read(), lines found with
# memchr, every field split, the identifiers hashed, each parent looked up,
# the children and spouses listed) and beside `wc -l` of the same file, and
# measures the peak memory of each run. Run by hand:
#
#   bench/pedigree.sh [BUILD ...] [-- RUNS]
#
# Each BUILD is a build folder or a folder of programs (see bench/common.sh);
# the default is build/; the floor is the first build's. With several builds
# every command of every build is timed in the same rounds, so that they
# meet the same load.
#
# Whole processes are timed on every side: `stemma FILE` answering X at its
# prompt (the pedigree is read, then linked before the first question, then
# the run ends), `load_floor FORMAT FILE` and `wc -l FILE`, round after round
# through every command, so that a burst of load from other programs falls
# on all of them alike. The table shows the median and the best of RUNS (11;
# 5 for the files of a million members) and the ratios of the medians. The
# peak memory is the maximum resident set size (GNU time), per member read:
# in all, and less the file's own size; and of a million members, the peak
# of a run that draws every family (a text diagram from each founder, echoed
# to nowhere and saved nowhere) beside the peak after loading.
#
# Targets: at most 2 x the floor at 1 000 000 members; at most 210 bytes of
# peak memory a member in all at 1 000 000 members; the peak after drawing
# at most 1.05 x the peak after loading; at most 10 x `wc -l` at
# 100 000 members; at most 250 bytes per member beyond the file's own size; a
# million members at most 11 x the time of 100 000.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
default_runs=11
. "$here/bench/common.sh"
programs=$(for b in $bins; do echo "$b/stemma"; done)
floor=$probes/load_floor
cd "$work"

python3 - "$runs" "$floor" $programs <<'PYTHON'
import os, sys
import bench_pedigrees
import timing

runs, floor, programs = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
sizes = (100000, 1000000)
formats = ("dat", "ped", "sdf")
members_in, founders = {}, {}
for members in sizes:
    written, their_founders = bench_pedigrees.linkage_files(".", members)
    for format in formats:
        members_in["p%d.%s" % (members, format)] = written
        founders["p%d.%s" % (members, format)] = their_founders[format]
with open("one.dat", "w", newline="") as one:
    one.write("\r\n".join(["ONE", "M,0", ","] + [""] * 11) + "\r\n")

# The prompt gets X: stemma reads the file, links it before its first
# question, then ends. Messages that wait for a key go to standard error.
environment = dict(os.environ, STEMMA_SCREEN="none", STEMMA_KEYS="/dev/null")

def run(command):
    return timing.run(command, text="X\n", env=environment, quiet=False)

def peak_kb(command, text="X\n"):
    return timing.median([timing.peak_kb(command, text=text, env=environment) for _ in range(3)])

# Every family drawn as a text diagram from its founder, echoed to standard
# output (a pipe to nowhere) and saved nowhere (/f0).
def drawn_peak_kb(program, name):
    return timing.peak_kb([program, name, "/p0", "/f0", "/c32767", "/r40", "/g40"], text="\n".join(founders[name]) + "\nX\n", env=environment)

commands = {}
for name in members_in:
    commands[("wc", name)] = ["wc", "-l", name]
    commands[("floor", name)] = [floor, name.split(".")[1], name]
    for b, program in enumerate(programs):
        commands[(b, name)] = [program, name]
# The warm-up puts the files in the page cache.
times = timing.rounds({key: (lambda command=command: run(command)) for key, command in commands.items()}, runs,
                      only=lambda key, number: number < 5 or "p1000000" not in key[1])
median = {key: timing.median(t) for key, t in times.items()}
best = {key: timing.best(t) for key, t in times.items()}

print("%d rounds (5 for a million members); median and best in ms" % runs)
print("  %-16s %9s %9s %9s" % ("floor", "members", "median", "best"))
for name, members in members_in.items():
    print("  %-16s %9d %9.1f %9.1f" % (name, members, median[("floor", name)] * 1000, best[("floor", name)] * 1000))
for b, program in enumerate(programs):
    empty = peak_kb([program, "one.dat"])
    print(program)
    print("  stemma on one member: peak %.1f MB" % (empty / 1024))
    print("  %-16s %9s %9s %9s %8s %8s %9s %8s %8s %8s" % (
        "file", "members", "stemma", "best", "/ floor", "wc -l", "/ wc -l", "peak MB", "B/member", "beyond"))
    beyond, in_all, loaded = {}, {}, {}
    for name, members in members_in.items():
        peak = loaded[name] = peak_kb([program, name]) * 1024
        in_all[name] = peak / members
        beyond[name] = (peak - os.path.getsize(name)) / members
        print("  %-16s %9d %9.1f %9.1f %7.2fx %8.2f %8.1fx %8.1f %8.0f %8.0f" % (
            name, members, median[(b, name)] * 1000, best[(b, name)] * 1000,
            median[(b, name)] / median[("floor", name)], median[("wc", name)] * 1000,
            median[(b, name)] / median[("wc", name)], peak / 2**20, in_all[name], beyond[name]))
    for format in formats:
        small, large = "p100000.%s" % format, "p1000000.%s" % format
        print("  %s:" % format.upper())
        timing.ratio_line("1 000 000 members, stemma / floor", median[(b, large)] / median[("floor", large)], 2)
        timing.ratio_line("1 000 000 members, peak memory a member in all", in_all[large], 210, "B")
        drawn = drawn_peak_kb(program, large) * 1024
        print("  %-60s %7.1f MB, after drawing all %d families %.1f MB" % (
            "1 000 000 members, peak after loading", loaded[large] / 2**20, len(founders[large]), drawn / 2**20))
        timing.ratio_line("1 000 000 members, peak after drawing / after loading", drawn / loaded[large], 1.05)
        timing.ratio_line("100 000 members, stemma / wc -l", median[(b, small)] / median[("wc", small)], 10)
        timing.ratio_line("100 000 members, peak memory a member beyond the file", beyond[small], 250, "B")
        timing.ratio_line("1 000 000 / 100 000 members", median[(b, large)] / median[(b, small)], 11)
print("B/member: peak per member read, in all; beyond: less the file's size")
PYTHON
echo "load: $(uptime)"
