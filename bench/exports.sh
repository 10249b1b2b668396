#!/bin/sh
# Times the real stemma saving its pictures in the three picture formats, at
# its command prompt, where nothing shows them (STEMMA_DISPLAY=none):
#
# 1. The picture of bench/stemma_pictures.sh (16 040 x 3 960 pixels, 502
#    members) drawn as F0.MSP, as F0.png (/fF0.png) and as F0.svg
#    (/fF0.svg), beside start-up, loading and linking alone (X at the
#    prompt); and the large picture of bench/stemma_pictures.sh (64 040 x
#    15 960 pixels) as MSP and as PNG. Whole processes are timed, on the
#    clock and in processor time (user and system), round after round through
#    every command of every build (RUNS rounds, 9 by default), medians; the
#    ratios to the MSP's time are printed for the whole runs and for the
#    drawing alone (the run less start-up), beside their targets: PNG at
#    most 1.2 x, SVG at most 2 x (the large picture's PNG is shown only).
#    Pillow must read each PNG as its MSP's pixels, and xmllint must find the
#    SVG well formed.
# 2. The SVG drawings of the four founders of a pedigree of 10 000 members
#    and of one of 100 000 (the families of bench/stemma_text.sh: a founder
#    couple and six to eight generations of descendants each), timed as
#    above, beside loading and linking alone; the growth from 10 000 to
#    100 000 members, for the whole runs and for the drawing alone, beside
#    its target of at most 12 x.
#
# Run by hand: bench/exports.sh [BUILD ...] [-- RUNS] (see bench/common.sh)
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
default_runs=9
. "$here/bench/common.sh"
programs=$(for b in $bins; do echo "$b/stemma"; done)

python3 - "$work" "$runs" $programs <<'PYTHON'
import os, subprocess, sys
import bench_pedigrees
import timing

folder, runs, programs = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
environment = dict(os.environ, STEMMA_SCREEN="none", STEMMA_DISPLAY="none", STEMMA_KEYS="/dev/null")
environment.pop("STEMMA_MEMORY_LIMIT", None)
ratio_line = timing.ratio_line

def run(command, text):
    return timing.run(command, cwd=folder, text=text, env=environment, processor=True)

def size_mb(name):
    return os.path.getsize(os.path.join(folder, name)) / 1e6

def same_pixels(msp, png):
    # Debian's Python, which has Pillow (python3-pil).
    return subprocess.run(["/usr/bin/python3", "-c", """
import sys
from PIL import Image
Image.MAX_IMAGE_PIXELS = None
msp, png = Image.open(sys.argv[1]), Image.open(sys.argv[2])
sys.exit(0 if png.format == "PNG" and png.mode == "1" and msp.tobytes() == png.tobytes() else 1)
""", os.path.join(folder, msp), os.path.join(folder, png)]).returncode == 0

# 1. Large pictures in the three formats.
members = bench_pedigrees.picture_benchmark(folder)
bench_pedigrees.picture_benchmark(folder, children=80, descent=130, name="HUGE.DAT")
switches = ["BIG.DAT", "/c1000", "/r40", "/g40"]
huge = ["HUGE.DAT", "/c2000", "/r140", "/g140"]
cases = {
    "start-up": (switches, "X\n"),
    "msp": (switches + ["/fb%d.MSP"], "F0\n"),
    "png": (switches + ["/fb%d.png"], "F0\n"),
    "svg": (switches + ["/fb%d.svg"], "F0\n"),
    "large msp": (huge + ["/fb%dL.MSP"], "F0\n"),
    "large png": (huge + ["/fb%dL.png"], "F0\n"),
}
commands = {}
for b, program in enumerate(programs):
    for name, (arguments, text) in cases.items():
        command = [program] + [a % b if "%d" in a else a for a in arguments]
        commands[(b, name)] = lambda c=command, t=text: run(c, t)
times = timing.rounds(commands, runs)
clock = {key: timing.median(t, 0) for key, t in times.items()}
processor = {key: timing.median(t, 1) for key, t in times.items()}
with open(os.path.join(folder, "b0.MSP"), "rb") as f:
    header = f.read(8)
width, height = int.from_bytes(header[4:6], "little"), int.from_bytes(header[6:8], "little")
print("%d rounds, medians; %d members, a picture of %d x %d pixels; on the clock, and in processor time" %
      (runs, members, width, height))
for b, program in enumerate(programs):
    print(program)
    print("  start-up, load and link alone (X)        %.4f s   %.4f s" % (clock[(b, "start-up")], processor[(b, "start-up")]))
    for name, file in (("msp", "b%d.MSP"), ("png", "b%d.png"), ("svg", "b%d.svg"), ("large msp", "b%dL.MSP"),
                       ("large png", "b%dL.png")):
        print("  drawn and saved as %-10s            %.4f s   %.4f s   %8.3f MB" %
              (name.upper(), clock[(b, name)], processor[(b, name)], size_mb(file % b)))
    for times, which in ((clock, "on the clock"), (processor, "processor time")):
        drawing = {name: times[(b, name)] - times[(b, "start-up")] for name in ("msp", "png", "svg")}
        ratio_line("PNG / MSP, whole runs, " + which, times[(b, "png")] / times[(b, "msp")], 1.2)
        ratio_line("PNG / MSP, drawing alone, " + which, drawing["png"] / drawing["msp"], 1.2)
        ratio_line("SVG / MSP, whole runs, " + which, times[(b, "svg")] / times[(b, "msp")], 2.0)
        ratio_line("SVG / MSP, drawing alone, " + which, drawing["svg"] / drawing["msp"], 2.0)
        print("  %-60s %7.2f x   (shown only)" % ("large PNG / large MSP, whole runs, " + which,
                                                 times[(b, "large png")] / times[(b, "large msp")]))
    well_formed = subprocess.run(["xmllint", "--noout", os.path.join(folder, "b%d.svg" % b)]).returncode == 0
    print("  Pillow reads each PNG as its MSP's pixels: %s; the SVG is well formed: %s" %
          ("yes" if same_pixels("b%d.MSP" % b, "b%d.png" % b) and same_pixels("b%dL.MSP" % b, "b%dL.png" % b) else "NO",
           "yes" if well_formed else "NO"))

# 2. SVG drawings of large pedigrees.
results = {}
for count in (10000, 100000):
    name = "P%d.DAT" % count
    founders, written = bench_pedigrees.four_families(folder, name, count)
    typed = "".join("/f%s.svg\n%s\n" % (founder, founder) for founder in founders)
    commands = {}
    for b, program in enumerate(programs):
        switches = [program, name, "/c32767", "/r40", "/g40"]
        commands[(b, "link")] = lambda s=switches: run(s, "X\n")
        commands[(b, "svg")] = lambda s=switches: run(s, typed)
    times = timing.rounds(commands, max(3, runs // 2))
    results[count] = {key: timing.median(t, 0) for key, t in times.items()}
    drawn = sum(size_mb(founder + ".svg") for founder in founders)
    persons = sum(open(os.path.join(folder, founder + ".svg")).read().count("<use ") for founder in founders)
    print("%6d members, four SVG drawings (%d symbols, %.1f MB)" % (written, persons, drawn))
for b, program in enumerate(programs):
    small, large = results[10000], results[100000]
    print(program)
    print("  load and link %.4f s, %.4f s; + four SVG drawings %.4f s, %.4f s" % (
        small[(b, "link")], large[(b, "link")], small[(b, "svg")], large[(b, "svg")]))
    ratio_line("100 000 / 10 000 members, whole runs", large[(b, "svg")] / small[(b, "svg")], 12)
    ratio_line("100 000 / 10 000 members, drawing alone",
               (large[(b, "svg")] - large[(b, "link")]) / (small[(b, "svg")] - small[(b, "link")]), 12)
PYTHON
echo "load: $(uptime)"
