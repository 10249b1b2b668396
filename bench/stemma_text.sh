#!/bin/sh
# Times the real stemma at its command prompt on generated pedigrees of
# 10 000 and 100 000 members, each four large families: a founder couple and
# six to eight generations of descendants, each married to a spouse from
# outside. Whole processes are timed on both sides, on the clock, round after
# round through every command (RUNS rounds, 9 by default), and the medians
# are set side by side:
#   wc -l               the pedigree file's lines counted, the floor
#   start-up and load   /m: the pedigree is read, then Quit in the main menu
#   + link              X at the prompt: linked before the first question
#   + draw              the four founders typed, each laid out and written as
#                       a text diagram (/p0, /c32767, /r40, /g40) and echoed
#                       to standard output (a pipe to nowhere), in the C
#                       locale and in a UTF-8 one (C.UTF-8)
# and prints each ratio beside its target: loading at most 10 x wc -l, at
# most 250 bytes of memory per member beyond the file's own size (peak, by
# GNU time), at most 12 x the time for 10 x the members; the run that echoes
# in UTF-8 at most 1.1 x the same run in the C locale; then the drawing time
# per person drawn. Run by hand: bench/stemma_text.sh [BUILD ...] [-- RUNS]
# (see bench/common.sh); several builds are timed in the same rounds.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
default_runs=9
. "$here/bench/common.sh"
programs=$(for b in $bins; do echo "$b/stemma"; done)

python3 - "$work" "$runs" $programs <<'PYTHON'
import os, sys
from bench_pedigrees import four_families
import timing

folder, runs, programs = sys.argv[1], int(sys.argv[2]), sys.argv[3:]

# A run that reaches the main menu (/m) quits there.
quit_keys = os.path.join(folder, "quit.keys")
with open(quit_keys, "w") as keys:
    keys.write("q Enter\n")
environment = dict(os.environ, STEMMA_SCREEN="none", STEMMA_KEYS=quit_keys)
environment.pop("LC_ALL", None)
in_locale = {"C": dict(environment, LC_ALL="C"), "UTF-8": dict(environment, LC_ALL="C.UTF-8")}

def run(command, text, env=environment):
    return timing.run(command, cwd=folder, text=text, env=env, quiet=command[0] != "wc")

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
empty = os.path.join(folder, "EMPTY.DAT")
open(empty, "w").close()

files = {}
for members in (10000, 100000):
    name = "BIG%d.DAT" % members
    files[members] = (name,) + four_families(folder, name, members)

commands = {}
for members, (name, founders, _) in files.items():
    commands[("wc", members)] = lambda name=name: run(["wc", "-l", name], "")
    typed = "\n".join(founders) + "\n"
    for b, program in enumerate(programs):
        switches = [program, name, "/p0", "/e0", "/c32767", "/r40", "/g40"]
        commands[(b, members, "load")] = lambda s=switches: run(s + ["/m"], "")
        commands[(b, members, "link")] = lambda s=switches: run(s, "X\n")
        commands[(b, members, "draw")] = lambda s=switches, t=typed: run(s, t)
        for locale, env in in_locale.items():
            commands[(b, members, "draw " + locale)] = lambda s=switches, t=typed, e=env: run(s, t, e)
times = timing.rounds(commands, runs)
median = {key: timing.median(t) for key, t in times.items()}
print("%d rounds; medians" % runs)

for b, program in enumerate(programs):
    print(program)
    baseline = peak_kb([program, "EMPTY.DAT", "/m"], "")
    for members, (name, founders, count) in files.items():
        switches = [program, name, "/p0", "/e0", "/c32767", "/r40", "/g40"]
        run(switches, "\n".join(founders) + "\n")
        persons = drawn_persons(founders)
        size = sum(os.path.getsize(os.path.join(folder, f + ".TRE")) for f in founders)
        loaded = peak_kb(switches + ["/m"], "")
        load, link, draw = (median[(b, members, what)] for what in ("load", "link", "draw"))
        print("%6d members (%d KB): wc -l %.4f s; stemma start-up and load %.4f s, + link %.4f s, + draw %.4f s "
              "(%d persons drawn in %d KB of diagrams, %.2f us per person drawn); drawn in the C locale %.4f s, "
              "in UTF-8 %.4f s" %
              (count, os.path.getsize(os.path.join(folder, name)) // 1024, median[("wc", members)], load, link,
               draw, persons, size // 1024, (draw - link) / persons * 1e6, median[(b, members, "draw C")],
               median[(b, members, "draw UTF-8")]))
        ratio_line("%d members, start-up and load / wc -l" % members, load / median[("wc", members)], 10)
        beyond = loaded * 1024 - baseline * 1024 - os.path.getsize(os.path.join(folder, name))
        ratio_line("%d members, peak memory per member beyond the file's size" % members, beyond / count, 250, "B")
        ratio_line("%d members, the run echoing in UTF-8 / in the C locale" % members,
                   median[(b, members, "draw UTF-8")] / median[(b, members, "draw C")], 1.1)
    small = {what: median[(b, 10000, what)] for what in ("load", "link", "draw")}
    large = {what: median[(b, 100000, what)] for what in ("load", "link", "draw")}
    ratio_line("100 000 / 10 000 members, start-up and load", large["load"] / small["load"], 12)
    ratio_line("100 000 / 10 000 members, load and link", large["link"] / small["link"], 12)
    ratio_line("100 000 / 10 000 members, whole run", large["draw"] / small["draw"], 12)
    ratio_line("100 000 / 10 000 members, drawing alone",
               (large["draw"] - large["link"]) / (small["draw"] - small["link"]), 12)
PYTHON
echo "load: $(uptime)"
