#!/bin/sh
# picshow's scrolling step with the graphics screen drawn in a terminal, as
# DEC sixel images and as kitty's images, against the step drawn in braille
# characters, with the bytes each step sends to the terminal. The terminal is
# a pseudo-terminal of 100 x 40 cells of 10 x 20 pixels, so that the 640 x
# 480 screen is drawn at one pixel a pixel; this script reads all that is
# sent there as fast as it comes, so a step's time is picshow's own (what a
# real terminal then takes to draw it is not in it). Two pictures: a diagram
# (the sample family's picture, 8 across and 6 down, joined with sidejoin and
# stackpic) and random pixels (the worst case for both kinds of compression).
# Run by hand after a build:
#
#   bench/terminal_pictures.sh [BUILD] [-- RUNS]   (see bench/common.sh)
#
# Whole processes are timed, round after round through every command: a run
# of steps (across, down, back and up) and a run that only starts and ends;
# their difference over the steps is a step. The table shows the medians of
# RUNS (7) and each step against the braille step, with the target of at
# most 2 x.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
default_runs=7
. "$here/bench/common.sh"
cd "$work"

cp "$here/samples/FAMILY.DAT" .
printf 'GEORGE\n' | STEMMA_SCREEN=none STEMMA_DISPLAY=none "$bin/stemma" FAMILY.DAT >/dev/null
"$bin/sidejoin" GEORGE.MSP GEORGE.MSP GEORGE.MSP GEORGE.MSP GEORGE.MSP GEORGE.MSP GEORGE.MSP GEORGE.MSP ROW.MSP >/dev/null
"$bin/stackpic" ROW.MSP ROW.MSP ROW.MSP ROW.MSP ROW.MSP ROW.MSP DIAGRAM.MSP >/dev/null
python3 "$here/bench/make_random_picture.py" RANDOM.MSP 2560 2400 1

python3 - "$runs" "$bin/picshow" <<'PY'
import fcntl, os, pty, select, struct, sys, termios, time
import timing

runs, picshow = int(sys.argv[1]), sys.argv[2]
target = 2.0
kinds = ["braille", "sixel", "kitty"]

def size_of(name):
    with open(name, "rb") as f:
        width, height = struct.unpack("<2H", f.read(8)[4:8])
    return width, height

def steps_for(name):
    # Each step moves the view: 480 pixels across, 336 rows down, on a 640 x 448 view.
    width, height = size_of(name)
    across, down = -(-(width - 640) // 480), -(-(height - 448) // 336)
    return 2 * (["Right"] * across + ["Down"] * down + ["Left"] * across + ["Up"] * down)

def run(kind, picture, keys):
    """Seconds and bytes sent to the terminal of one run of picshow."""
    with open("keys", "w") as f:
        f.write(" ".join(keys + ["Esc"]) + "\n")
    environment = dict(os.environ, STEMMA_DISPLAY=kind, STEMMA_KEYS=os.path.abspath("keys"), TERM="xterm-256color")
    for name in ("TMUX", "STY", "DISPLAY", "WAYLAND_DISPLAY", "STEMMA_SNAPSHOT"):
        environment.pop(name, None)
    start = time.perf_counter()
    pid, master = pty.fork()
    if pid == 0:
        os.execve(picshow, [picshow, picture], environment)
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("4H", 40, 100, 1000, 800))
    sent = 0
    while True:
        try:
            chunk = os.read(master, 1 << 16)
        except OSError:
            break
        if not chunk:
            break
        sent += len(chunk)
    os.waitpid(pid, 0)
    elapsed = time.perf_counter() - start
    os.close(master)
    return elapsed, sent

pictures = ["DIAGRAM.MSP", "RANDOM.MSP"]
commands = [(k, p, steps) for p in pictures for k in kinds for steps in (True, False)]
sent = {}
def timed(c):
    elapsed, sent[c] = run(c[0], c[1], steps_for(c[1]) if c[2] else [])
    return elapsed
times = timing.rounds({c: (lambda c=c: timed(c)) for c in commands}, runs)
median = {c: timing.median(t) for c, t in times.items()}
for p in pictures:
    width, height = size_of(p)
    n = len(steps_for(p))
    print("%s, %d x %d pixels: %d runs of each, medians; %d steps a run" % (p, width, height, runs, n))
    step, bytes_per_step = {}, {}
    for k in kinds:
        step[k] = (median[(k, p, True)] - median[(k, p, False)]) / n
        bytes_per_step[k] = (sent[(k, p, True)] - sent[(k, p, False)]) / n
        print("  %-8s start and Escape %7.1f ms (%7d bytes), a step %6.3f ms, %8.0f bytes a step" %
              (k, median[(k, p, False)] * 1000, sent[(k, p, False)], step[k] * 1000, bytes_per_step[k]))
    for k in kinds[1:]:
        ratio = step[k] / step["braille"]
        print("  a step with %-5s on %-11s %5.2f x a braille step  target %.1f x: %s" %
              (k, p, ratio, target, "met" if ratio <= target else "missed"))
PY
echo "load: $(uptime)"
