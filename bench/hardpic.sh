#!/bin/sh
# Times hardpic on a 16000 x 16000 random picture (32 MB) beside cp: cp of the
# input, and for PostScript cp of a file the size of its own output (the
# output itself, kept from a first run). Run by hand after a build:
#
#   bench/hardpic.sh [BUILD ...] [-- RUNS]
#
# Each BUILD is a build folder (holding bin/hardpic), its bin folder or the
# hardpic program itself, relative or absolute; the default is build/. With
# several builds every command of every build is timed in the same rounds, so
# that they meet the same load. Whole processes are timed, round after round
# through every command (so that a burst of load from other programs falls on
# all of them alike); the table shows the median and the best of RUNS (15)
# and the ratio of each median to its cp.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
runs=15
programs=""
while [ $# -gt 0 ]; do
  case $1 in
    --) runs=$2; shift 2 ;;
    *)
      if [ -d "$1/bin" ]; then program=$1/bin/hardpic
      elif [ -d "$1" ]; then program=$1/hardpic
      else program=$1
      fi
      [ -x "$program" ] || { echo "no hardpic program at $1" >&2; exit 1; }
      programs="$programs $(realpath "$program")"
      shift ;;
  esac
done
[ -n "$programs" ] || programs=$(realpath "$here/build/bin/hardpic")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
uptime
python3 "$here/bench/make_random_picture.py" in.msp 16000 16000 1

python3 - "$runs" $programs <<'PY'
import os, statistics, subprocess, sys, time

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

def run(command):
    for name in ("out.prn", "copy"):
        if os.path.exists(name):
            os.remove(name)
    start = time.perf_counter()
    subprocess.run(command, check=True)
    return time.perf_counter() - start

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

times = {key: [] for key in commands}
for key, command in commands.items():  # warm-up
    run(command)
for _ in range(runs):
    for key, command in commands.items():
        times[key].append(run(command))

median = {key: statistics.median(t) for key, t in times.items()}
best = {key: min(t) for key, t in times.items()}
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
