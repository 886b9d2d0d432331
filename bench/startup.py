#!/usr/bin/env python3
"""Start-up cost of the suite inside real GTK3 applications.

Starts mousepad and the sample host many times under Xvfb, alternating three set-ups in the
same run: without any module ("plain"), with the loader but no bundle installed ("loader
only"), and with the suite installed ("suite"; --bundle installs another bundle instead, such
as the end-to-end tests' stand-in). The probe module (bench/startup.c, built with the
benchmarks) is loaded first in every set-up and reports:
  - start-up: from spawning to the first window being up (mapped, drawn, the main loop idle);
  - processor time and resident memory at that moment;
  - init: how long the modules between two copies of the probe took to load and initialise
    (the loader's own cost, its scan and the bundle's load step included), which a busy
    machine disturbs less than the whole start;
  - settled: processor time and resident memory --settle milliseconds after the first frame,
    so work put off until after it still counts.
Prints the medians and the extra cost against the plain start (median of the differences
within each round, which cancels most of what other work on the machine does to the times).

    bench/startup.py [--build BUILD_DIR] [--runs N] [--hosts mousepad,sample-host,gedit]
                     [--bundle BUNDLE_DIR] [--settle MS] [--callgrind [--keep DIR]]
or: cmake --build <build> --target bench-startup

With --callgrind, each set-up starts --runs times under valgrind's callgrind, and the script
prints the instructions the whole process ran up to the first frame and up to settled
(medians): figures that do not move with the machine's load, for comparing two builds. With
--keep, callgrind's files stay there for callgrind_annotate.

The goals, in mousepad: at most +5 ms start-up time and processor time, at most +1.5 MB
resident."""

import argparse
import os
import re
import shutil
import statistics
import sys
import tempfile

from bench_support import ROOT, Built, homes_with_and_without_suite, make_home, run_probed_lines
from harness import E2ETestCase, Session  # bench_support puts the end-to-end helpers on the path

SETUPS = ("plain", "loader only", "suite")
GOAL_MS = 5.0
GOAL_CPU_MS = 5.0
GOAL_MB = 1.5
# What each run reports, in order.
COLUMNS = ("start-up ms", "cpu ms", "rss MB", "init ms", "settled cpu ms", "settled rss MB")


def measure(session, argv, modules, home, settle_ms):
    """The columns above for one start of the host."""
    lines, start = run_probed_lines(session, argv, modules, home, "STARTUP-PROBE ",
                                    extra={"STARTUP_PROBE_SETTLE_MS": str(settle_ms)})
    marks = {}
    inits = []
    for fields in lines:
        if fields[1] == "init":
            inits.append(int(fields[2]))
        else:
            marks[fields[1]] = fields
    if len(inits) != 2 or "up" not in marks or "settled" not in marks:
        raise RuntimeError(f"{argv[0]}: incomplete probe report {lines}")
    up, settled = marks["up"], marks["settled"]
    return ((int(up[2]) - start) / 1000.0, int(up[6]) / 1000.0, int(up[4]) / 1024.0,
            (inits[1] - inits[0]) / 1000.0, int(settled[6]) / 1000.0, int(settled[4]) / 1024.0)


def instructions(session, argv, modules, home, settle_ms, out):
    """Instructions the process ran from its start to the probe's last mark, counted by
    callgrind into the file out."""
    valgrind = ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}"]
    run_probed_lines(session, valgrind + argv, modules, home, "STARTUP-PROBE ",
                     extra={"STARTUP_PROBE_SETTLE_MS": str(settle_ms)}, timeout=600)
    with open(out) as counts:
        return int(re.search(r"^(?:totals|summary): (\d+)", counts.read(), re.MULTILINE).group(1))


def report_instructions(session, host, argv, setups, args, folder):
    """Millions of instructions to the first frame and to settled, for each set-up, and what
    the suite adds."""
    # Under valgrind everything runs tens of times slower: the settled mark waits longer so
    # that the work put off until after the first frame is done by then.
    settle = max(args.settle, 5000)
    counts = {setup: {"up": [], "settled": []} for setup in SETUPS}
    # One start of each, not counted: the first start in a home fills caches there.
    for setup in SETUPS:
        measure(session, argv, *setups[setup], 0)
    for run in range(args.runs):
        for setup in SETUPS:
            for mark, ms in (("up", 0), ("settled", settle)):
                name = f"callgrind.{host}.{setup.replace(' ', '-')}.{mark}.{run}.out"
                out = os.path.join(args.keep or folder, name)
                counts[setup][mark].append(
                    instructions(session, argv, *setups[setup], ms, out) / 1e6)
    print(f"{host} ({args.runs} runs each under callgrind, medians; millions of instructions "
          f"to the first frame and to {settle} ms after it)")
    print("  " + " " * 12 + "".join(f"{c:>16}" for c in ("first frame", "settled")))
    for setup in SETUPS:
        print(f"  {setup:12}" + "".join(f"{statistics.median(counts[setup][m]):16.2f}"
                                       for m in ("up", "settled")))
    for setup in SETUPS[1:]:
        extra = [statistics.median(counts[setup][m]) - statistics.median(counts["plain"][m])
                 for m in ("up", "settled")]
        spread = [max(counts[setup][m]) - min(counts[setup][m]) for m in ("up", "settled")]
        print(f"  {'+' + setup:12}" + "".join(f"{e:+16.2f}" for e in extra) +
              "   (spread " + ", ".join(f"{s:.2f}" for s in spread) + ")")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--runs", type=int,
                        help="starts of each set-up (default 15, with --callgrind 3)")
    parser.add_argument("--hosts", default="mousepad,sample-host")
    parser.add_argument("--bundle", help="bundle folder to install instead of the suite")
    parser.add_argument("--settle", type=int, default=1000,
                        help="milliseconds after the first frame for the settled figures")
    parser.add_argument("--callgrind", action="store_true",
                        help="count instructions under valgrind instead of timing")
    parser.add_argument("--keep", metavar="DIR", help="with --callgrind: keep its files there")
    args = parser.parse_args()
    if args.runs is None:
        args.runs = 3 if args.callgrind else 15

    built = Built(args.build)
    hosts = {"mousepad": ["mousepad"], "sample-host": [built.sample_host],
             "gedit": ["gedit", "--standalone"]}

    with tempfile.TemporaryDirectory(prefix="mirabo-bench-") as folder, \
            Session("startup-bench", dbus=True) as session:
        probe = built.probe("startup")
        # A second file, so that GTK opens and initialises the probe a second time.
        second_probe = os.path.join(folder, "startup-probe-second.so")
        shutil.copyfile(probe, second_probe)
        if args.bundle:
            homes = {"bare": make_home(folder, "bare"), "installed": make_home(folder, "other")}
            E2ETestCase.install_bundle(homes["installed"], os.path.normpath(args.bundle))
        else:
            homes = homes_with_and_without_suite(folder, built)
        setups = {
            "plain": ([probe, second_probe], homes["bare"]),
            "loader only": ([probe, built.loader, second_probe], homes["bare"]),
            "suite": ([probe, built.loader, second_probe], homes["installed"]),
        }

        failed = False
        for host in args.hosts.split(","):
            argv = hosts[host]
            if args.callgrind:
                report_instructions(session, host, argv, setups, args, folder)
                continue
            results = {setup: [] for setup in SETUPS}
            # One warm-up run of each, not counted: caches and first-run files.
            for setup in SETUPS:
                measure(session, argv, *setups[setup], args.settle)
            for _ in range(args.runs):
                for setup in SETUPS:
                    results[setup].append(measure(session, argv, *setups[setup], args.settle))
            print(f"{host} ({args.runs} runs each, medians; settled = {args.settle} ms after "
                  f"the first frame)")
            print("  " + " " * 12 + "".join(f"{c:>16}" for c in COLUMNS))
            for setup in SETUPS:
                medians = [statistics.median(r[i] for r in results[setup])
                           for i in range(len(COLUMNS))]
                print(f"  {setup:12}" + "".join(f"{m:16.2f}" for m in medians))
            for setup in SETUPS[1:]:
                rounds = list(zip(results["plain"], results[setup]))
                extra = [statistics.median(s[i] - p[i] for p, s in rounds)
                         for i in range(len(COLUMNS))]
                print(f"  {'+' + setup:12}" + "".join(f"{e:+16.2f}" for e in extra))
            rounds = list(zip(results["plain"], results["suite"]))
            extra_ms, extra_cpu, extra_mb = (
                statistics.median(s[i] - p[i] for p, s in rounds) for i in range(3))
            if host == "mousepad":
                ok = extra_ms <= GOAL_MS and extra_cpu <= GOAL_CPU_MS and extra_mb <= GOAL_MB
                failed = failed or not ok
                print(f"  goals (start-up <= +{GOAL_MS:g} ms, processor <= +{GOAL_CPU_MS:g} ms, "
                      f"resident <= +{GOAL_MB:g} MB): {'ok' if ok else 'OVER GOAL'}")
        return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
