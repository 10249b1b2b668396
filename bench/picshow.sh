#!/bin/sh
# picshow's scrolling step over a 30 000 x 30 000 picture (112 MB): viewed
# straight from the file (STEMMA_MEMORY_LIMIT leaves no room for a copy)
# beside the same steps on the picture read into memory. Run by hand after a
# build:
#
#   bench/picshow.sh [BUILD ...] [-- RUNS]
#
# Each BUILD is a build folder (holding bin/picshow), its bin folder or the
# picshow program itself, relative or absolute; the default is build/. Whole
# processes are timed, round after round through every command: a run of
# 560 steps (across, down, back and up, twice) and a run that only starts
# and ends, whose difference gives the time of a step. The table shows the
# median of RUNS (9) and the ratio of a step from the file to a step in
# memory, with the target of at most 1.5 x.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
runs=9
programs=""
while [ $# -gt 0 ]; do
  case $1 in
    --) runs=$2; shift 2 ;;
    *)
      if [ -x "$1/bin/picshow" ]; then program=$1/bin/picshow
      elif [ -x "$1/picshow" ]; then program=$1/picshow
      elif [ -x "$1" ] && [ ! -d "$1" ]; then program=$1
      else echo "no picshow program at $1" >&2; exit 1
      fi
      programs="$programs $(realpath "$program")"
      shift ;;
  esac
done
[ -n "$programs" ] || programs=$(realpath "$here/build/bin/picshow")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
uptime
python3 "$here/bench/make_random_picture.py" huge.msp 30000 30000 1

python3 - "$runs" $programs <<'PY'
import os, statistics, subprocess, sys, time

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
    start = time.perf_counter()
    subprocess.run([program, "huge.msp"], env=environment, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start

commands = [(p, keys, place) for p in programs for place in places for keys in ("steps", "none")]
times = {c: [] for c in commands}
for c in commands:  # warm-up, and the picture in the page cache
    run(*c)
for _ in range(runs):
    for c in commands:
        times[c].append(run(*c))
median = {c: statistics.median(t) for c, t in times.items()}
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
