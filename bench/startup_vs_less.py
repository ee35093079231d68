#!/usr/bin/python3
"""Start-up and memory of discorb against less, measured from outside, in one run.

Each program runs in a pseudo-terminal of 80 x 25 (TERM=xterm-256color), as a user starts
it: discorb in a catalogue folder whose data file is 4 MB (a full catalogue of 75 CDs of 99
tracks, followed by older copies of its records, the dead space a catalogue gathers over
the years), less on a text file of 4 MB. The start-up is the time from the start of the
process until it has drawn its first screen in full and waits for a key: the main menu for
discorb, the first page for less. What a full first screen looks like is learnt first from
one untimed run of each (the bytes it writes until it falls silent); the timed runs then
stop the clock when the same bytes have arrived. The resident memory (VmRSS) is read at that
moment, while the program waits at that screen.

The runs of the two programs alternate, so that both see the same machine; the figures are
medians. discorb runs from a copy flushed to disk: a program file just written by the build
has pages not yet written back, and those would count in its resident memory as they never
do in an installed program. Usage:

    bench/startup_vs_less.py BUILD_DIR [--runs N]

It prints each program's start-up and resident memory, the start-up ratio and whether the
goals are met (start-up at most 1.2 x that of less; at most 4 MB resident at the main
menu), and exits 1 when one is not.
"""

import argparse
import os
import pty
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import fcntl
import time

ROWS, COLUMNS = 25, 80
FOUR_MB = 4 * 1024 * 1024
STARTUP_GOAL = 1.2
MEMORY_GOAL_KB = 4096
QUIET_SECONDS = 0.5  # silence that ends a learning run
DEADLINE_SECONDS = 10.0  # no run takes longer


def make_catalogue(build, folder):
    """A full catalogue whose data file is followed by copies of its records up to 4 MB."""
    subprocess.run([os.path.join(build, "discorb-sample"), "--dir", folder, "--full"],
                   check=True, stdout=subprocess.DEVNULL)
    data_path = os.path.join(folder, "orb5.dat")
    with open(data_path, "rb") as f:
        records = f.read()
    with open(data_path, "ab") as f:
        size = len(records)
        while size < FOUR_MB:
            f.write(records)
            size += len(records)


def make_text(path):
    line = "".join(chr(ord("a") + i % 26) for i in range(78)) + "\n"
    with open(path, "w") as f:
        for n in range(FOUR_MB // len(line) + 1):
            f.write("%07d %s" % (n, line[8:]))


def settled_copy(path, folder):
    """A copy of the program at `path` in `folder`, written through to the disk."""
    copy = os.path.join(folder, os.path.basename(path))
    shutil.copy2(path, copy)
    with open(copy, "rb") as f:
        os.fsync(f.fileno())
    return copy


def start(argv, cwd):
    """Starts argv in a new pseudo-terminal; returns (pid, master fd, start time)."""
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
    env = dict(os.environ, TERM="xterm-256color", LC_ALL="C.UTF-8", LESS="", ESCDELAY="25")
    env.pop("DISCORB_PRINTER", None)
    began = time.perf_counter()
    pid = os.fork()
    if pid == 0:
        os.close(master)
        os.setsid()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
        for fd in (0, 1, 2):
            os.dup2(slave, fd)
        if slave > 2:
            os.close(slave)
        os.chdir(cwd)
        os.execve(argv[0], argv, env)
    os.close(slave)
    return pid, master, began


def stop(pid, master):
    try:
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    os.waitpid(pid, 0)
    os.close(master)


def read_some(master, timeout):
    ready, _, _ = select.select([master], [], [], timeout)
    if not ready:
        return None
    try:
        return os.read(master, 65536)
    except OSError:
        return b""


def learn_screen(argv, cwd):
    """The bytes a program writes until it has been silent for a while."""
    pid, master, began = start(argv, cwd)
    out = b""
    while time.perf_counter() - began < DEADLINE_SECONDS:
        chunk = read_some(master, QUIET_SECONDS)
        if not chunk:
            break
        out += chunk
    stop(pid, master)
    if not out:
        sys.exit("%s wrote nothing" % argv[0])
    return out


def resident_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def timed_run(argv, cwd, screen):
    """Seconds until the first screen is drawn in full, and the resident memory then."""
    pid, master, began = start(argv, cwd)
    out = b""
    while len(out) < len(screen):
        if time.perf_counter() - began > DEADLINE_SECONDS:
            stop(pid, master)
            sys.exit("%s did not draw its first screen in time" % argv[0])
        chunk = read_some(master, DEADLINE_SECONDS)
        if not chunk:
            break
        out += chunk
    elapsed = time.perf_counter() - began
    rss = resident_kb(pid)
    stop(pid, master)
    if out != screen:
        sys.exit("%s drew a different first screen than before" % argv[0])
    return elapsed, rss


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=30)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    less = shutil.which("less")
    if less is None:
        sys.exit("less is not installed")
    work = tempfile.mkdtemp(prefix="discorb-startup.")
    try:
        catalogue = os.path.join(work, "catalogue")
        os.mkdir(catalogue)
        make_catalogue(build, catalogue)
        text = os.path.join(work, "four-mb.txt")
        make_text(text)
        programs = {
            "discorb": ([settled_copy(os.path.join(build, "discorb"), work)], catalogue),
            "less": ([less, text], work),
        }
        screens = {name: learn_screen(argv, cwd) for name, (argv, cwd) in programs.items()}
        times = {name: [] for name in programs}
        memory = {name: [] for name in programs}
        for _ in range(args.runs):
            for name, (argv, cwd) in programs.items():
                elapsed, rss = timed_run(argv, cwd, screens[name])
                times[name].append(elapsed)
                memory[name].append(rss)
        data_mb = os.path.getsize(os.path.join(catalogue, "orb5.dat")) / 1024 / 1024
        print("%d runs each; discorb's data file %.1f MB, less's text file %.1f MB"
              % (args.runs, data_mb, os.path.getsize(text) / 1024 / 1024))
        for name in programs:
            print("%-8s start-up %6.2f ms (min %6.2f)   resident %5d kB"
                  % (name, statistics.median(times[name]) * 1000, min(times[name]) * 1000,
                     statistics.median(memory[name])))
        ratio = statistics.median(times["discorb"]) / statistics.median(times["less"])
        rss = statistics.median(memory["discorb"])
        startup_ok = ratio <= STARTUP_GOAL
        memory_ok = rss <= MEMORY_GOAL_KB
        print("start-up discorb / less: %.2fx (goal <= %.1fx) %s"
              % (ratio, STARTUP_GOAL, "met" if startup_ok else "NOT MET"))
        print("discorb resident at the main menu: %d kB (goal <= %d kB) %s"
              % (rss, MEMORY_GOAL_KB, "met" if memory_ok else "NOT MET"))
        return 0 if startup_ok and memory_ok else 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
