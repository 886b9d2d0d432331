#!/usr/bin/env python3
"""Start-up cost of a long snippets list inside real GTK3 applications.

Starts a host many times under Xvfb, alternating three set-ups in the same run: without any
module ("plain"), with the suite installed and no snippets ("suite"), and with the suite and
a host snippets file of N entries ("suite + N snippets"). The probe module of
bench/startup.py reports when the first frame is painted, and the processor time used by
then and --settle milliseconds later (the suite builds its menus after the first frame, so
the list's cost shows in the settled figure). Prints the medians and what the list costs on
top of the suite.

    bench/long_lists.py [--build BUILD_DIR] [--runs N] [--snippets N] [--hosts mousepad]
                        [--settle MS]

The goal: 10,000 snippets cost under 100 ms of start-up work (processor time) in mousepad."""

import argparse
import os
import plistlib
import shutil
import statistics
import sys
import tempfile

from bench_support import ROOT, Built, homes_with_and_without_suite, run_probed_lines
from harness import Session  # bench_support puts the end-to-end helpers on the path

GOAL_MS = 100.0


def write_snippets(home, process, count):
    """A host snippets file of count entries in the home's settings folder."""
    folder = os.path.join(home, "Library", "Application Support", "Mirabo")
    os.makedirs(folder, exist_ok=True)
    entries = [{"Path": f"Text of snippet {i}\n", "Trigger": f"Snippet {i}", "Selector": "",
                "isGlobal": False} for i in range(count)]
    with open(os.path.join(folder, f"{process}TextSnippets.plist"), "wb") as file:
        plistlib.dump(entries, file, fmt=plistlib.FMT_BINARY)


def measure(session, argv, modules, home, settle_ms):
    """Milliseconds to the first frame, and milliseconds of processor time once settled."""
    lines, start = run_probed_lines(session, argv, modules, home, "STARTUP-PROBE ",
                                    extra={"STARTUP_PROBE_SETTLE_MS": str(settle_ms)},
                                    timeout=600)
    marks = {fields[1]: fields for fields in lines}
    if "up" not in marks or "settled" not in marks:
        raise RuntimeError(f"{argv[0]}: incomplete probe report {lines}")
    return (int(marks["up"][2]) - start) / 1000.0, int(marks["settled"][6]) / 1000.0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--snippets", type=int, default=10000)
    parser.add_argument("--hosts", default="mousepad")
    parser.add_argument("--settle", type=int, default=1500,
                        help="milliseconds after the first frame for the processor time")
    args = parser.parse_args()

    built = Built(args.build)
    hosts = {"mousepad": (["mousepad"], "mousepad"),
             "sample-host": ([built.sample_host], "mirabo-sample-h")}
    listed = f"suite + {args.snippets} snippets"
    setups_order = ("plain", "suite", listed)

    with tempfile.TemporaryDirectory(prefix="mirabo-bench-") as folder, \
            Session("long-lists-bench", dbus=True) as session:
        probe = built.probe("startup")
        homes = homes_with_and_without_suite(folder, built)
        failed = False
        for host in args.hosts.split(","):
            argv, process = hosts[host]
            listed_home = os.path.join(folder, "listed-" + host)
            shutil.copytree(homes["installed"], listed_home, symlinks=True)
            write_snippets(listed_home, process, args.snippets)
            setups = {
                "plain": ([probe], homes["bare"]),
                "suite": ([probe, built.loader], homes["installed"]),
                listed: ([probe, built.loader], listed_home),
            }
            results = {setup: [] for setup in setups_order}
            for setup in setups_order:  # warm-up, not counted
                measure(session, argv, *setups[setup], args.settle)
            for _ in range(args.runs):
                for setup in setups_order:
                    results[setup].append(measure(session, argv, *setups[setup], args.settle))
            print(f"{host} ({args.runs} runs each, medians)")
            for setup in setups_order:
                ms = statistics.median(r[0] for r in results[setup])
                cpu = statistics.median(r[1] for r in results[setup])
                print(f"  {setup:24} start-up {ms:9.1f} ms   processor (settled) {cpu:9.1f} ms")
            rounds = list(zip(results["suite"], results[listed]))
            extra_ms = statistics.median(l[0] - s[0] for s, l in rounds)
            extra_cpu = statistics.median(l[1] - s[1] for s, l in rounds)
            ok = extra_cpu < GOAL_MS
            failed = failed or not ok
            print(f"  the list's extra over the suite (median of the rounds' differences): "
                  f"start-up {extra_ms:+.1f} ms, processor {extra_cpu:+.1f} ms "
                  f"(goal < {GOAL_MS:g})  {'ok' if ok else 'OVER GOAL'}")
        return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
