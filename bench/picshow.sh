#!/bin/sh
# picshow's scrolling step over a 30 000 x 30 000 picture (112 MB): viewed
# straight from the file (STEMMA_MEMORY_LIMIT leaves no room for a copy)
# beside the same steps on the picture read into memory. Run by hand after a
# build:
#
#   bench/picshow.sh [BUILD ...] [-- RUNS]
#
# Each BUILD is a build folder or a folder of programs (see bench/common.sh);
# the default is build/. Whole
# processes are timed, round after round through every command: a run of
# 560 steps (across, down, back and up, twice) and a run that only starts
# and ends, whose difference gives the time of a step. The table shows the
# median of RUNS (9) and the ratio of a step from the file to a step in
# memory, with the target of at most 1.5 x.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
default_runs=9
. "$here/bench/common.sh"
programs=$(for b in $bins; do echo "$b/picshow"; done)
cd "$work"
python3 "$here/bench/make_random_picture.py" huge.msp 30000 30000 1

python3 - "$runs" $programs <<'PY'
import os, sys
import timing

runs, programs = int(sys.argv[1]), sys.argv[2:]
target = 1.5
# 60 steps of 480 pixels across and 80 of 336 rows down stay inside the
# picture, so that every step moves the view.
one_round = ["Right"] * 60 + ["Down"] * 80 + ["Left"] * 60 + ["Up"] * 80
steps = 2 * one_round
with open("steps", "w") as keys:
    keys.write(" ".join(steps) + " Esc\n")
with open("none", "w") as keys:
    keys.write("Esc\n")

places = {"file": "4000000", "memory": ""}  # STEMMA_MEMORY_LIMIT: no room for a copy, or no limit

def run(program, keys, place):
    environment = dict(os.environ, STEMMA_DISPLAY="none", STEMMA_KEYS=keys)
    environment.pop("STEMMA_MEMORY_LIMIT", None)
    if places[place]:
        environment["STEMMA_MEMORY_LIMIT"] = places[place]
    return timing.run([program, "huge.msp"], env=environment, quiet=False)

commands = [(p, keys, place) for p in programs for place in places for keys in ("steps", "none")]
# The warm-up puts the picture in the page cache.
times = timing.rounds({c: (lambda c=c: run(*c)) for c in commands}, runs)
median = {c: timing.median(t) for c, t in times.items()}
print("30000 x 30000 picture; %d runs of each command, medians; %d steps a run" % (runs, len(steps)))
for p in programs:
    print(p)
    step = {}
    for place in places:
        start_and_end = median[(p, "none", place)]
        step[place] = (median[(p, "steps", place)] - start_and_end) / len(steps)
        print("  %-28s start and Escape %7.1f ms, a step %6.3f ms" % ("from " + place if place == "file" else "in " + place,
                                                                     start_and_end * 1000, step[place] * 1000))
    ratio = step["file"] / step["memory"]
    print("  a step from the file         %5.2f x a step in memory  target %.1f x: %s" %
          (ratio, target, "met" if ratio <= target else "missed"))
PY
uptime
