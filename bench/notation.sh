#!/bin/sh
# Times the standard notation (/n) against the classic one.
#
# 1. The real stemma at its command prompt, where nothing shows the
#    pictures (STEMMA_DISPLAY=none), on the pedigrees of bench/stemma_text.sh
#    (families of a founder couple and six to eight generations of
#    descendants, each married to a spouse from outside): 10 000 members in
#    four families and 1 000 000 in forty (so that each fits the 32 767
#    columns of the layout table). Every founder is drawn, as text diagrams
#    (/p0) and as SVG drawings (the picture writers' geometry, at any size),
#    in each notation, beside start-up, loading and linking alone (X at the
#    prompt). Whole processes are timed on the clock, in turn, the fastest
#    kept; the ratios standard / classic are printed for the whole runs and
#    for the drawing alone (the run less start-up), beside the target of at
#    most 1.2 x. The same pedigrees with status codes on text line 2 (twins
#    gathered in their sibships, every other code in turn) are drawn in the
#    standard notation with /k3 and the inference of each mode (/i1, /i2),
#    against the classic drawing of those files.
# 2. bench/kinship.cpp: the consanguinity search alone on a pedigree of
#    about 1 000 000 members where one child in five marries a relative,
#    with the memory it takes.
#
# Run by hand: bench/notation.sh [BUILD] (see bench/common.sh)
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/bench/common.sh"
stemma=$bin/stemma

python3 - "$stemma" "$work" <<'PYTHON'
import os, sys
import bench_pedigrees
import timing

stemma, folder = sys.argv[1], sys.argv[2]

environment = dict(os.environ, STEMMA_SCREEN="none", STEMMA_DISPLAY="none", STEMMA_KEYS="/dev/null")

def run(command, text):
    return timing.run(command, cwd=folder, text=text, env=environment)

for (members, families, rounds), codes in [(size, codes) for size in ((10000, 4, 5), (1000000, 40, 3))
                                           for codes in (False, True)]:
    name = "N%d%s.DAT" % (members, "C" if codes else "")
    founders, count = bench_pedigrees.four_families(folder, name, members, families, codes)
    typed = "".join(f + "\n" for f in founders)
    base = [stemma, name, "/c32767", "/r40", "/g40"]
    runs = {
        "load": (base, "X\n"),
        "text classic": (base + ["/p0", "/f0"], typed),
        "text standard": (base + ["/p0", "/f0", "/n"], typed),
        "svg classic": (base + ["/fD.svg"], typed),
        "svg standard": (base + ["/fD.svg", "/n"], typed),
    }
    if codes:
        for mode in ("/i1", "/i2"):
            runs["text standard " + mode] = (base + ["/p0", "/f0", "/n", "/k3", mode], typed)
            runs["svg standard " + mode] = (base + ["/fD.svg", "/n", "/k3", mode], typed)
    times = timing.rounds({key: (lambda c=c, t=t: run(c, t)) for key, (c, t) in runs.items()}, rounds, warm_up=False)
    best = {key: timing.best(t) for key, t in times.items()}
    print("%d members%s, %d founders drawn (fastest of %d):"
          % (count, " with status codes" if codes else "", len(founders), rounds))
    for key in runs:
        print("  %-20s %8.3f s" % (key, best[key]))
    for key in runs:
        kind = key.split()[0]
        if not key.startswith(kind + " standard"):
            continue
        classic, standard = best[kind + " classic"], best[key]
        drawing = (standard - best["load"]) / max(classic - best["load"], 1e-9)
        print("  %-20s / classic: %.2f x whole, %.2f x drawing alone (target <= 1.2 x)"
              % (key, standard / classic, drawing))
PYTHON

for members in 10000 1000000; do "$probes/kinship" $members; done
