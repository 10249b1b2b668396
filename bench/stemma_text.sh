#!/bin/sh
# Times the real stemma at its command prompt on generated pedigrees of
# 10 000 and 100 000 members, each four large families: a founder couple and
# six to eight generations of descendants, each married to a spouse from
# outside. Whole processes are timed on both sides, on the clock, each seven
# times in turn and the fastest kept:
#   wc -l               the pedigree file's lines counted, the floor
#   start-up and load   /m: the pedigree is read, then Quit in the main menu
#   + link              X at the prompt: linked before the first question
#   + draw              the four founders typed, each laid out and written as
#                       a text diagram (/p0, /c32767, /r40, /g40)
# and prints each ratio beside its target: loading at most 10 x wc -l, at
# most 250 bytes of memory per member beyond the file's own size (peak, by
# GNU time), at most 12 x the time for 10 x the members; then the drawing
# time per person drawn. Run by hand: bench/stemma_text.sh [BUILD] (see bench/common.sh)
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/bench/common.sh"
stemma=$bin/stemma

python3 - "$stemma" "$work" "$here/bench" <<'PYTHON'
import os, sys
import timing

stemma, folder = sys.argv[1], sys.argv[2]
sys.path.insert(0, sys.argv[3])
from bench_pedigrees import four_families

# A run that reaches the main menu (/m) quits there.
quit_keys = os.path.join(folder, "quit.keys")
with open(quit_keys, "w") as keys:
    keys.write("q Enter\n")
environment = dict(os.environ, STEMMA_SCREEN="none", STEMMA_KEYS=quit_keys)
def run(command, text):
    return timing.run(command, cwd=folder, text=text, env=environment, quiet=command[0] == stemma)

# The fastest of seven rounds.
def fastest(runs):
    times = timing.rounds({name: (lambda c=c, t=t: run(c, t)) for name, (c, t) in runs.items()}, 7, warm_up=False)
    return {name: timing.best(t) for name, t in times.items()}

def peak_kb(command, text):
    return timing.peak_kb(command, cwd=folder, text=text, env=environment)

def drawn_persons(founders):
    total = 0
    for founder in founders:
        with open(os.path.join(folder, founder + ".TRE"), "rb") as diagram:
            # Each person's identifier line holds "F<family>-" once.
            total += diagram.read().count(b"F%s-" % founder.split("-")[0][1:].encode())
    return total

ratio_line = timing.ratio_line

results = {}
for members in (10000, 100000):
    name = "BIG%d.DAT" % members
    founders, count = four_families(folder, name, members)
    switches = [stemma, name, "/p0", "/e0", "/c32767", "/r40", "/g40"]
    best = fastest({"wc": (["wc", "-l", name], ""), "load": (switches + ["/m"], ""), "link": (switches, "X\n"),
                    "draw": (switches, "\n".join(founders) + "\n")})
    persons = drawn_persons(founders)
    size = sum(os.path.getsize(os.path.join(folder, f + ".TRE")) for f in founders)
    empty = os.path.join(folder, "EMPTY.DAT")
    open(empty, "w").close()
    baseline = peak_kb([stemma, "EMPTY.DAT", "/m"], "")
    loaded = peak_kb(switches + ["/m"], "")
    results[members] = best
    print("%6d members (%d KB): wc -l %.4f s; stemma start-up and load %.4f s, + link %.4f s, + draw %.4f s "
          "(%d persons drawn in %d KB of diagrams, %.2f us per person drawn)" %
          (count, os.path.getsize(os.path.join(folder, name)) // 1024, best["wc"], best["load"], best["link"],
           best["draw"], persons, size // 1024, (best["draw"] - best["link"]) / persons * 1e6))
    ratio_line("start-up and load / wc -l", best["load"] / best["wc"], 10)
    beyond = loaded * 1024 - baseline * 1024 - os.path.getsize(os.path.join(folder, name))
    ratio_line("peak memory per member beyond the file's size", beyond / count, 250, "B")

small, large = results[10000], results[100000]
ratio_line("100 000 / 10 000 members, start-up and load", large["load"] / small["load"], 12)
ratio_line("100 000 / 10 000 members, load and link", large["link"] / small["link"], 12)
ratio_line("100 000 / 10 000 members, whole run", large["draw"] / small["draw"], 12)
ratio_line("100 000 / 10 000 members, drawing alone", (large["draw"] - large["link"]) / (small["draw"] - small["link"]), 12)
PYTHON
