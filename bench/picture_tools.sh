#!/bin/sh
# Times sidejoin, stackpic and reframe on random pictures of 8000 x 8000 and
# 16000 x 16000 pixels beside the floor of the same file work
# (bench/copy_floor.c: the inputs' bytes copied into a new file beside the
# output, written through to the disk and renamed over it, as the tools
# replace a picture) and beside cp of the same bytes. Run by hand:
#
#   bench/picture_tools.sh [BUILD ...] [-- RUNS]
#
# Each BUILD is a build folder or a folder of programs (see bench/common.sh);
# the default is build/. With several builds every command of every
# build is timed in the same rounds, so that they meet the same load. Whole
# processes are timed, round after round through every command; the table
# shows the median and the best of RUNS (15) and the ratio of each median to
# its floor, with the target of at most 1.3 x the floor, and to its cp.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
default_runs=15
. "$here/bench/common.sh"
folders=$bins
cd "$work"
for size in 8000 16000; do
  python3 "$here/bench/make_random_picture.py" a$size.msp $size $size 1
  python3 "$here/bench/make_random_picture.py" b$size.msp $size $size 2
done
mkdir copies

python3 - "$runs" "$probes/copy_floor" $folders <<'PY'
import os, shutil, sys
import timing

runs, floor, folders = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
target = 1.3
# name, the tool and its arguments, the inputs, and for reframe the picture
# that it replaces: copied afresh before each of its runs. Beside each tool
# the floor (bench/copy_floor.c) does the same file work: the inputs read,
# a new file written beside the output, through to the disk, and renamed
# over it (an old copy for reframe, as reframe replaces its picture); and
# cp of the same bytes is shown.
cases = []
for size in (8000, 16000):
    a, b = "a%d.msp" % size, "b%d.msp" % size
    cases += [
        ("sidejoin %d x %d twice" % (size, size), ["sidejoin", a, b, "out.msp"], [a, b], None),
        ("stackpic %d x %d twice" % (size, size), ["stackpic", a, b, "out.msp"], [a, b], None),
        ("reframe %d x %d -16 0 0 -20" % (size, size), ["reframe", "work.msp", "-16", "0", "0", "-20"], [a], a),
        ("reframe %d x %d 8 8 10 10" % (size, size), ["reframe", "work.msp", "8", "8", "10", "10"], [a], a),
    ]

def run(command, prepare):
    def fresh_files():
        for name in os.listdir("copies"):
            os.remove(os.path.join("copies", name))
        if os.path.exists("out.msp"):
            os.remove("out.msp")
        for source, copy in prepare:
            shutil.copyfile(source, copy)
    return timing.run(command, quiet=False, prepare=fresh_files)

def cp_key(inputs, fresh):
    return ("cp", "over an old copy" if fresh else "") + tuple(inputs)

def floor_key(inputs, fresh):
    return ("floor", "over an old copy" if fresh else "") + tuple(inputs)

commands = {}
for name, _, inputs, fresh in cases:
    prepare = [(fresh, "copies/" + fresh)] if fresh else []
    commands.setdefault(cp_key(inputs, fresh), (["cp"] + inputs + ["copies/"], prepare))
    out = "copies/" + fresh if fresh else "out.msp"
    commands.setdefault(floor_key(inputs, fresh), ([floor, out] + inputs, prepare))
for b, folder in enumerate(folders):
    for name, (tool, *arguments), _, fresh in cases:
        commands[(b, name)] = ([os.path.join(folder, tool)] + arguments, [(fresh, "work.msp")] if fresh else [])

times = timing.rounds({key: (lambda c=c: run(*c)) for key, c in commands.items()}, runs)
median = {key: timing.median(t) for key, t in times.items()}
best = {key: timing.best(t) for key, t in times.items()}
print("%d runs of each command, median and best, in ms; target at most %.1f x the floor" % (runs, target))
row = "  %-44s %8.1f %8.1f"
for key in commands:
    if key[0] in ("cp", "floor"):
        what = "cp " + " ".join(key[2:]) if key[0] == "cp" else "floor of " + " ".join(key[2:])
        print(row % (what + (" " + key[1] if key[1] else ""), median[key] * 1000, best[key] * 1000))
for b, folder in enumerate(folders):
    print(folder)
    for name, _, inputs, fresh in cases:
        ratio = median[(b, name)] / median[floor_key(inputs, fresh)]
        print((row + "  %5.2f x the floor (%4.2f x cp)  target %.1f x: %s") % (
            name, median[(b, name)] * 1000, best[(b, name)] * 1000, ratio,
            median[(b, name)] / median[cp_key(inputs, fresh)], target, "met" if ratio <= target else "missed"))
PY
uptime
