#!/usr/bin/env python3
"""Start-up cost of the suite inside real GTK3 applications.

Starts mousepad and the sample host many times under Xvfb, alternating three set-ups in the
same run: without any module, with the loader but no bundle installed, and with the suite
installed. A probe module (bench/startup.c, compiled here) reports when the first window is up
and the main loop idle, with the resident memory at that moment. Prints the medians and the
suite's extra cost against the plain start.

    bench/startup.py [--build BUILD_DIR] [--runs N] [--hosts mousepad,sample-host,gedit]

The goals: under 15 ms extra start-up time and under 3 MB extra resident memory."""

import argparse
import os
import statistics
import sys
import tempfile

from bench_support import ROOT, Built, compile_probe, homes_with_and_without_suite, run_probed
from harness import Session  # bench_support puts the end-to-end helpers on the path

SETUPS = ("plain", "loader only", "suite")
GOAL_MS = 15.0
GOAL_MB = 3.0


def measure(session, argv, modules, home):
    """Milliseconds from spawning to the first window being up, the resident kilobytes, and
    the milliseconds of processor time the process used until then."""
    fields, start = run_probed(session, argv, modules, home, "STARTUP-PROBE up ")
    return (int(fields[2]) - start) / 1000.0, int(fields[4]), int(fields[6]) / 1000.0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--hosts", default="mousepad,sample-host")
    args = parser.parse_args()

    built = Built(args.build)
    hosts = {"mousepad": ["mousepad"], "sample-host": [built.sample_host],
             "gedit": ["gedit", "--standalone"]}

    with tempfile.TemporaryDirectory(prefix="mirabo-bench-") as folder, \
            Session("startup-bench", dbus=True) as session:
        probe = compile_probe(folder, "startup.c")
        homes = homes_with_and_without_suite(folder, built)
        setups = {
            "plain": ([probe], homes["bare"]),
            "loader only": ([probe, built.loader], homes["bare"]),
            "suite": ([probe, built.loader], homes["installed"]),
        }

        failed = False
        for host in args.hosts.split(","):
            argv = hosts[host]
            results = {setup: [] for setup in SETUPS}
            # One warm-up run of each, not counted: caches and first-run files.
            for setup in SETUPS:
                measure(session, argv, *setups[setup])
            for _ in range(args.runs):
                for setup in SETUPS:
                    results[setup].append(measure(session, argv, *setups[setup]))
            print(f"{host} ({args.runs} runs each, medians)")
            for setup in SETUPS:
                ms = statistics.median(r[0] for r in results[setup])
                kb = statistics.median(r[1] for r in results[setup])
                cpu = statistics.median(r[2] for r in results[setup])
                print(f"  {setup:12} start-up {ms:8.1f} ms   processor {cpu:7.1f} ms   "
                      f"resident {kb / 1024:7.1f} MB")
            # Runs of one round follow each other, so their differences cancel most of what
            # other work on the machine does to the times.
            rounds = list(zip(results["plain"], results["suite"]))
            extra_ms = statistics.median(s[0] - p[0] for p, s in rounds)
            extra_cpu = statistics.median(s[2] - p[2] for p, s in rounds)
            extra_mb = statistics.median(s[1] - p[1] for p, s in rounds) / 1024
            ok = extra_ms < GOAL_MS and extra_mb < GOAL_MB
            failed = failed or not ok
            print(f"  suite extra (median of the rounds' differences): start-up {extra_ms:+.1f} ms "
                  f"(goal < {GOAL_MS:g}), processor {extra_cpu:+.1f} ms, resident "
                  f"{extra_mb:+.2f} MB (goal < {GOAL_MB:g})  {'ok' if ok else 'OVER GOAL'}")
        return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
