#!/usr/bin/env python3
"""Start-up benchmark of the editor against a bare Qt window of the same make.

    tools/bench/startup-bench.py [--bin build/bin] [--pairs 9] [--full-runs 5]

Starts its own Xvfb (and openbox when it is installed), then runs the bare window
(quentaro-bare-window) and the editor (quentaro-startbench --first-window) in turn, ABAB,
and prints the medians of the time to the first painted window and of the peak memory
(maximum resident set) with their ratios, and where the editor's time goes before its
first paint, beside the bare window's. Then it runs the editor's full round
(quentaro-startbench --full) a few times and prints the medians of each page's first and
later visit, of the first Show/Print, of opening the help window and building its search
index, and of the exit after the last question (from answering No until the process has
ended). A figure, not a test: nothing here fails on a slow machine.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def start_x(workdir):
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1366x768x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        display = ":" + pipe.readline().strip()
    helpers = [xvfb]
    if shutil.which("openbox"):
        helpers.append(subprocess.Popen(["openbox"], env=dict(os.environ, DISPLAY=display),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        time.sleep(0.5)
    return display, helpers


def run(command, env):
    """Runs one program; returns its marks, the launch and end times and its peak memory."""
    launched = time.monotonic_ns()
    process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL)
    output = process.stdout.read().decode()
    _, status, usage = os.wait4(process.pid, 0)
    ended = time.monotonic_ns()
    if status != 0:
        sys.exit(f"startup-bench: {command[0]} failed ({status})")
    marks, visits = {}, []
    for line in output.splitlines():
        fields = line.split()
        if fields[0] == "visit":
            visits.append((fields[1].replace("_", " "), int(fields[2]), int(fields[3])))
        elif fields[0] == "size" and len(fields) == 3:
            marks["size"] = f"{fields[1]}x{fields[2]}"
        elif len(fields) == 2:
            marks[fields[0]] = int(fields[1])
    return {"marks": marks, "visits": visits, "launched": launched, "ended": ended,
            "peak_mb": usage.ru_maxrss / 1024.0}


# The editor's moments before its first window (quentaro-startbench's marks), each phase
# measured from the one before.
PHASES = (("launch to main (loading, linking)", "main"),
          ("QApplication", "app-made"),
          ("names, icon, helper threads, bus", "set-up"),
          ("main window built", "window-built"),
          ("start-up (file, page, show)", "started"),
          ("window system puts it on screen", "exposed"),
          ("first paint", "shown"))


def ms(ns):
    return ns / 1e6


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", default="build/bin")
    parser.add_argument("--pairs", type=int, default=9)
    parser.add_argument("--full-runs", type=int, default=5)
    args = parser.parse_args()
    bare = os.path.join(args.bin, "quentaro-bare-window")
    editor = os.path.join(args.bin, "quentaro-startbench")

    work = tempfile.mkdtemp(prefix="quentaro-startbench.")
    display, helpers = start_x(work)
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb",
               XDG_CONFIG_HOME=os.path.join(work, "config"),
               XDG_CACHE_HOME=os.path.join(work, "cache"))
    try:
        # One run of each first, not counted: the files they read come into the cache. The
        # editor's run tells the size of its first window, at which the bare window runs a
        # second time in each round: the figures then compare windows of one size.
        run([bare], env)
        size = run([editor, "--first-window"], env)["marks"]["size"]
        run([editor, "--full"], env)

        shown = {"bare": [], "editor": [], "sized": []}
        peak = {"bare": [], "editor": [], "sized": []}
        phases = {"bare": {}, "editor": {}, "sized": {}}
        for _ in range(args.pairs):
            for name, command in (("bare", [bare]), ("editor", [editor, "--first-window"]),
                                  ("sized", [bare, "--size", size])):
                result = run(command, env)
                shown[name].append(ms(result["marks"]["shown"] - result["launched"]))
                peak[name].append(result["peak_mb"])
                if name in phases:
                    before = result["launched"]
                    for label, mark in PHASES:
                        if mark not in result["marks"]:
                            continue
                        phases[name].setdefault(label, []).append(
                            ms(result["marks"][mark] - before))
                        before = result["marks"][mark]

        print(f"First window, medians of {args.pairs} rounds under Xvfb (bare, editor, bare at "
              f"the editor's size {size}, in turn):")
        print(f"{'':16}{'bare':>10}{'editor':>10}{'ratio':>8}{'bare ' + size:>18}{'ratio':>8}")
        for label, values in (("shown (ms)", shown), ("peak (MB)", peak)):
            b, e = statistics.median(values["bare"]), statistics.median(values["editor"])
            z = statistics.median(values["sized"])
            print(f"{label:16}{b:10.1f}{e:10.1f}{e / b:8.3f}{z:18.1f}{e / z:8.3f}")
        for other, title in (("bare", "bare"), ("sized", "bare " + size)):
            ratios = sorted(e / b for b, e in zip(shown[other], shown["editor"]))
            print(f"shown, ratio to {title} in each round "
                  f"(median {statistics.median(ratios):.3f}): "
                  f"{' '.join(f'{r:.2f}' for r in ratios)}")
        print(f"start-up phases, medians (ms):{'bare':>20}{'editor':>10}{'bare ' + size:>18}")
        for label, _ in PHASES:
            row = [phases[name].get(label) for name in ("bare", "editor", "sized")]
            cells = "".join(f"{statistics.median(v):{w}.1f}" if v else f"{'-':>{w}}"
                            for v, w in zip(row, (10, 10, 18)))
            print(f"  {label:40}{cells}")

        if args.full_runs < 1:
            return
        visits, showprint, indexed, exits = {}, [], [], []
        for _ in range(args.full_runs):
            result = run([editor, "--full"], env)
            for name, first, later in result["visits"]:
                visits.setdefault(name, ([], []))
                visits[name][0].append(ms(first))
                visits[name][1].append(ms(later))
            showprint.append(ms(result["marks"]["showprint"]))
            indexed.append(ms(result["marks"]["help-indexed"]))
            exits.append(ms(result["ended"] - result["marks"]["exit-start"]))

        print(f"\nPages, medians of {args.full_runs} runs (ms):")
        print(f"{'':18}{'first visit':>12}{'later':>8}")
        for name, (first, later) in visits.items():
            print(f"{name:18}{statistics.median(first):12.1f}{statistics.median(later):8.1f}")
        print(f"{'slowest':18}{max(statistics.median(f) for f, _ in visits.values()):12.1f}"
              f"{max(statistics.median(l) for _, l in visits.values()):8.1f}")
        print(f"\nFirst Show/Print: {statistics.median(showprint):.1f} ms")
        print(f"Help window opened and search index built: {statistics.median(indexed):.1f} ms")
        print(f"Exit after answering No (help window open, index built): "
              f"{statistics.median(exits):.1f} ms (all: "
              f"{' '.join(f'{x:.0f}' for x in sorted(exits))})")
    finally:
        for helper in reversed(helpers):
            helper.terminate()
            helper.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
