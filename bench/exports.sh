#!/bin/sh
# Times the real stemma saving its pictures in the three picture formats, at
# its command prompt, where nothing shows them (STEMMA_DISPLAY=none):
#
# 1. The picture of bench/stemma_pictures.sh (16 040 x 3 960 pixels, 502
#    members) drawn as F0.MSP, as F0.png (/fF0.png) and as F0.svg
#    (/fF0.svg), beside start-up, loading and linking alone (X at the
#    prompt). Whole processes are timed, on the clock and in processor time
#    (user and system), each seven times in turn and the fastest kept; the
#    ratios to the MSP's time are printed for the whole runs and for the
#    drawing alone (the run less start-up), beside their targets: PNG at
#    most 1.5 x, SVG at most 2 x. (Writing the MSP's 7.9 MB waits for the
#    system more than compressing the PNG's rows does, so the PNG's ratio is
#    larger in processor time.) Pillow must read the PNG as the MSP's
#    pixels, and xmllint must find the SVG well formed.
# 2. The SVG drawings of the four founders of a pedigree of 10 000 members
#    and of one of 100 000 (the families of bench/stemma_text.sh: a founder
#    couple and six to eight generations of descendants each), timed as
#    above, beside loading and linking alone; the growth from 10 000 to
#    100 000 members, for the whole runs and for the drawing alone, beside
#    its target of at most 12 x.
#
# Run by hand: bench/exports.sh [BUILD] (see bench/common.sh)
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/bench/common.sh"
stemma=$bin/stemma

python3 - "$stemma" "$work" "$here/bench" <<'PYTHON'
import os, subprocess, sys
import timing

stemma, folder = sys.argv[1], sys.argv[2]
sys.path.insert(0, sys.argv[3])
import bench_pedigrees

environment = dict(os.environ, STEMMA_SCREEN="none", STEMMA_DISPLAY="none", STEMMA_KEYS="/dev/null")

# The fastest of the rounds on the clock, and the least processor time.
def fastest(runs, rounds=7):
    times = timing.rounds({name: (lambda c=c, t=t: timing.run(c, cwd=folder, text=t, env=environment, processor=True))
                           for name, (c, t) in runs.items()}, rounds, warm_up=False)
    return ({name: timing.best(t, 0) for name, t in times.items()},
            {name: timing.best(t, 1) for name, t in times.items()})

ratio_line = timing.ratio_line

def size_mb(name):
    return os.path.getsize(os.path.join(folder, name)) / 1e6

# 1. One large picture in the three formats.
members = bench_pedigrees.picture_benchmark(folder)
switches = [stemma, "BIG.DAT", "/c1000", "/r40", "/g40"]
best, cpu = fastest({
    "start-up": (switches, "X\n"),
    "msp": (switches, "F0\n"),
    "png": (switches + ["/fF0.png"], "F0\n"),
    "svg": (switches + ["/fF0.svg"], "F0\n"),
})
with open(os.path.join(folder, "F0.MSP"), "rb") as f:
    header = f.read(8)
width, height = int.from_bytes(header[4:6], "little"), int.from_bytes(header[6:8], "little")
# Debian's Python, which has Pillow (python3-pil).
same = subprocess.run(["/usr/bin/python3", "-c", """
import sys
from PIL import Image
msp, png = Image.open(sys.argv[1]), Image.open(sys.argv[2])
sys.exit(0 if png.format == "PNG" and png.mode == "1" and msp.tobytes() == png.tobytes() else 1)
""", os.path.join(folder, "F0.MSP"), os.path.join(folder, "F0.png")]).returncode == 0
well_formed = subprocess.run(["xmllint", "--noout", os.path.join(folder, "F0.svg")]).returncode == 0

print("%d members, a picture of %d x %d pixels; on the clock, and in processor time" % (members, width, height))
print("  start-up, load and link alone (X)        %.4f s   %.4f s" % (best["start-up"], cpu["start-up"]))
for name, what in (("msp", "MSP"), ("png", "PNG"), ("svg", "SVG")):
    file = "F0.MSP" if name == "msp" else "F0." + name
    print("  drawn and saved as %-4s                  %.4f s   %.4f s   %8.3f MB" %
          (what, best[name], cpu[name], size_mb(file)))
for times, which in ((best, "on the clock"), (cpu, "processor time")):
    drawing = {name: times[name] - times["start-up"] for name in ("msp", "png", "svg")}
    ratio_line("PNG / MSP, whole runs, " + which, times["png"] / times["msp"], 1.5)
    ratio_line("PNG / MSP, drawing alone, " + which, drawing["png"] / drawing["msp"], 1.5)
    ratio_line("SVG / MSP, whole runs, " + which, times["svg"] / times["msp"], 2.0)
    ratio_line("SVG / MSP, drawing alone, " + which, drawing["svg"] / drawing["msp"], 2.0)
print("  Pillow reads the PNG as the MSP's pixels: %s; the SVG is well formed: %s" %
      ("yes" if same else "NO", "yes" if well_formed else "NO"))

# 2. SVG drawings of large pedigrees.
results = {}
for count in (10000, 100000):
    name = "P%d.DAT" % count
    founders, written = bench_pedigrees.four_families(folder, name, count)
    switches = [stemma, name, "/c32767", "/r40", "/g40"]
    typed = "".join("/f%s.svg\n%s\n" % (founder, founder) for founder in founders)
    best, _ = fastest({"link": (switches, "X\n"), "svg": (switches, typed)}, rounds=5)
    drawn = sum(size_mb(founder + ".svg") for founder in founders)
    persons = sum(open(os.path.join(folder, founder + ".svg")).read().count("<use ") for founder in founders)
    results[count] = best
    print("%6d members: load and link %.4f s, + four SVG drawings %.4f s (%d symbols, %.1f MB)" %
          (written, best["link"], best["svg"], persons, drawn))
small, large = results[10000], results[100000]
ratio_line("100 000 / 10 000 members, whole runs", large["svg"] / small["svg"], 12)
ratio_line("100 000 / 10 000 members, drawing alone",
           (large["svg"] - large["link"]) / (small["svg"] - small["link"]), 12)
PYTHON
