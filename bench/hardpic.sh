#!/bin/sh
# Times hardpic on a 16000 x 16000 random picture (32 MB) beside cp: cp of the
# input, and for PostScript cp of a file the size of its own output (the
# output itself, kept from a first run). Run by hand after a build:
#
#   bench/hardpic.sh [BUILD ...] [-- RUNS]
#
# Each BUILD is a build folder or a folder of programs (see bench/common.sh);
# the default is build/. With
# several builds every command of every build is timed in the same rounds, so
# that they meet the same load. Whole processes are timed, round after round
# through every command (so that a burst of load from other programs falls on
# all of them alike); the table shows the median and the best of RUNS (15)
# and the ratio of each median to its cp.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
default_runs=15
. "$here/bench/common.sh"
programs=$(for b in $bins; do echo "$b/hardpic"; done)
cd "$work"
python3 "$here/bench/make_random_picture.py" in.msp 16000 16000 1

python3 - "$runs" $programs <<'PY'
import os, subprocess, sys
import timing

runs, programs = int(sys.argv[1]), sys.argv[2:]
# name, switches, target (None: shown only), and whether the target is set
# against cp of the output (PostScript) rather than of the input.
cases = [
    ("PostScript turned", ["/PS"], 1.3, True),
    ("PostScript upright", ["/PS", "/P"], 1.3, True),
    ("PCL 150 dpi turned", ["/HP"], 2, False),
    ("PCL 300 dpi turned", ["/HP", "/H"], 2, False),
    ("PCL 75 dpi turned", ["/HP", "/D"], 2, False),
    ("PCL 300 dpi upright", ["/HP", "/H", "/P"], None, False),
    ("Epson 9-pin turned", [], 3, False),
    ("Epson 9-pin turned /D", ["/D"], 3, False),
    ("Epson 24-pin turned", ["/H"], 3, False),
    ("Epson 9-pin upright", ["/P"], None, False),
    ("Epson 24-pin upright", ["/H", "/P"], None, False),
]

def remove_outputs():
    for name in ("out.prn", "copy"):
        if os.path.exists(name):
            os.remove(name)

def run(command):
    return timing.run(command, quiet=False, prepare=remove_outputs)

# The commands: cp of the input, then per build and case hardpic and, for
# PostScript, cp of its output as made by the first build.
commands = {"cp input": ["cp", "in.msp", "copy"]}
for name, switches, _, of_output in cases:
    if of_output:
        reference = name.replace(" ", "_") + ".ref"
        subprocess.run([programs[0], "in.msp", reference] + switches, check=True)
        commands["cp " + name] = ["cp", reference, "copy"]
for b, program in enumerate(programs):
    for name, switches, _, _ in cases:
        commands[(b, name)] = [program, "in.msp", "out.prn"] + switches

times = timing.rounds({key: (lambda command=command: run(command)) for key, command in commands.items()}, runs)
median = {key: timing.median(t) for key, t in times.items()}
best = {key: timing.best(t) for key, t in times.items()}
size = os.path.getsize("in.msp")
print("16000 x 16000 picture (%.1f MB); %d runs of each command, median and best, in ms" % (size / 1e6, runs))
row = "  %-44s %8.1f %8.1f"
print(row % ("cp of the input", median["cp input"] * 1000, best["cp input"] * 1000))
for name, _, _, of_output in cases:
    if of_output:
        mb = os.path.getsize(name.replace(" ", "_") + ".ref") / 1e6
        key = "cp " + name
        print(row % ("cp of the %s output (%.0f MB)" % (name, mb), median[key] * 1000, best[key] * 1000))
for b, program in enumerate(programs):
    print(program)
    for name, _, target, of_output in cases:
        cp = median["cp " + name if of_output else "cp input"]
        ratio = median[(b, name)] / cp
        against = "cp of its output" if of_output else "cp of the input"
        goal = "" if target is None else "  target %.1f x %s: %s" % (
            target, against, "met" if ratio <= target else "missed")
        print((row + "  %5.2f x%s") % (name, median[(b, name)] * 1000, best[(b, name)] * 1000, ratio, goal))
PY
uptime
