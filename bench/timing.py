"""The timing helper of the scripts in bench/: whole processes timed on the
clock and in processor time, commands run round after round in turn (so that
a burst of load from other programs falls on all of them alike), medians and
best times, peak memory, the machine's load, and the line that sets a ratio
beside its target.

From a script, with bench/ on PYTHONPATH (bench/common.sh puts it there):

    import timing
    times = timing.rounds({"wc": lambda: timing.run(["wc", "-l", name]), ...}, runs=11)
    timing.ratio_line("stemma / wc -l", timing.median(times["stemma"]) / timing.median(times["wc"]), 10)

From the shell: `python3 bench/timing.py RUNS COMMAND...` runs the command
RUNS times and prints "median MS best MS".
"""
import os
import resource
import shutil
import statistics
import subprocess
import sys
import time


def load():
    """The machine's load, as uptime gives it."""
    return subprocess.run(["uptime"], stdout=subprocess.PIPE, text=True).stdout.strip()


def processor_time():
    used = resource.getrusage(resource.RUSAGE_CHILDREN)
    return used.ru_utime + used.ru_stime


class Failed(Exception):
    pass


def run(command, cwd=None, text="", env=None, quiet=True, processor=False, prepare=None, stdout=None):
    """Runs the command with text on its standard input; its time on the
    clock in seconds (and in processor time, user and system, when processor
    is set: a pair). prepare, when given, is called first, outside the time.
    A non-zero exit status, or with quiet anything on standard error, is a
    failure."""
    if prepare:
        prepare()
    start, used = time.perf_counter(), processor_time()
    done = subprocess.run(command, cwd=cwd, input=text.encode(), stdout=stdout or subprocess.DEVNULL,
                          stderr=subprocess.PIPE, env=env)
    elapsed, cpu = time.perf_counter() - start, processor_time() - used
    if done.returncode != 0 or (quiet and done.stderr.strip()):
        raise Failed("%s failed (%d): %s" % (" ".join(command), done.returncode,
                                             done.stderr.decode(errors="replace")[:500]))
    return (elapsed, cpu) if processor else elapsed


def peak_kb(command, cwd=None, text="", env=None):
    """The peak memory (maximum resident set size) of a run, in KB, by GNU time."""
    gnu_time = shutil.which("time", path="/usr/bin:/bin")
    if not gnu_time:
        raise Failed("GNU time (/usr/bin/time) is needed for peak memory")
    report = os.path.join(cwd or ".", ".peak-kb")
    run([gnu_time, "-f", "%M", "-o", report] + command, cwd=cwd, text=text, env=env, quiet=False)
    with open(report) as f:
        kb = int(f.read().split()[-1])
    os.remove(report)
    return kb


def rounds(commands, runs, warm_up=True, only=None):
    """Runs each of commands (name: a function that runs once and returns its
    time, or a pair of times) once to warm up, then runs rounds through all
    of them in turn. only(name, round) may leave a command out of a round.
    Returns name: the list of its times."""
    if warm_up:
        for timed in commands.values():
            timed()
    times = {name: [] for name in commands}
    for number in range(runs):
        for name, timed in commands.items():
            if only is None or only(name, number):
                times[name].append(timed())
    return times


def median(times, part=None):
    return statistics.median(t if part is None else t[part] for t in times)


def best(times, part=None):
    return min(t if part is None else t[part] for t in times)


def ratio_line(what, ratio, target, unit="x", width=60):
    """A measure beside its target (at most), met or MISSED."""
    print("  %-*s %7.2f %s   target at most %g %s   %s" %
          (width, what, ratio, unit, target, unit, "met" if ratio <= target else "MISSED"))
    return ratio <= target


if __name__ == "__main__":
    count, command = int(sys.argv[1]), sys.argv[2:]
    taken = rounds({"command": lambda: run(command, quiet=False)}, count, warm_up=False)["command"]
    print("median %.3f ms best %.3f ms" % (median(taken) * 1000, best(taken) * 1000))
