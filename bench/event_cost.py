#!/usr/bin/env python3
"""What the suite adds to every input event of a real GTK3 application.

Starts the host under Xvfb again and again, alternating two set-ups in the same run: without
the suite, and with the suite installed (its default activation table, so that pointer
motion matches nothing and goes on to the host). A probe module (bench/eventcost.c, built
here) puts input events into GDK's queue one at a time and lets the main loop dispatch each;
it reports the processor time per event. Two kinds: pointer motion over the host's text view,
and key presses (press and release of the Right arrow key, which carries the function-key
flag, so the suite's shortcuts are asked about every press and fire nothing). Prints the
medians and the suite's extra cost against the plain host.

    bench/event_cost.py [--build BUILD_DIR] [--runs N] [--hosts mousepad,sample-host,gedit]
                        [--kinds motion,key]

The goal: an event the suite does not use costs at most 10 % more."""

import argparse
import os
import statistics
import sys
import tempfile

from bench_support import ROOT, Built, homes_with_and_without_suite, run_probed
from harness import Session  # bench_support puts the end-to-end helpers on the path

GOAL_PERCENT = 10.0


def measure(session, argv, modules, home, events, kind):
    """Processor and wall nanoseconds per event, and whether the suite was loaded."""
    fields, _ = run_probed(session, argv, modules, home, f"EVENT-PROBE {kind} ",
                           extra={"EVENT_PROBE_COUNT": str(events), "EVENT_PROBE_KIND": kind},
                           timeout=120)
    return int(fields[4]), int(fields[6]), fields[8] == "yes"


def report(session, host, argv, kind, setups, args):
    """Measures one host with one kind of event in both set-ups; answers whether over goal."""
    events = args.events if kind == "motion" else max(1, args.events // 4)
    results = {setup: [] for setup in setups}
    for _ in range(args.runs):
        for setup, (modules, home) in setups.items():
            cpu, wall, suite = measure(session, argv, modules, home, events, kind)
            if suite != (setup == "suite"):
                raise RuntimeError(f"{host}: the suite was {'' if suite else 'not '}"
                                   f"present in the {setup} set-up")
            results[setup].append((cpu, wall))
    print(f"{host} ({args.runs} runs of {events} {kind} events each, medians)")
    for setup in setups:
        cpu = statistics.median(r[0] for r in results[setup])
        wall = statistics.median(r[1] for r in results[setup])
        print(f"  {setup:6} processor {cpu / 1000:7.2f} us/event   "
              f"wall {wall / 1000:7.2f} us/event")
    # Runs of one round follow each other, so their ratio cancels most of what other work on
    # the machine does to the times.
    extra = statistics.median(100.0 * (s[0] - p[0]) / p[0]
                              for p, s in zip(results["plain"], results["suite"]))
    ok = extra <= GOAL_PERCENT
    print(f"  suite extra processor time per event (median of the rounds): {extra:+.1f} % "
          f"(goal <= {GOAL_PERCENT:g} %)  {'ok' if ok else 'OVER GOAL'}")
    return not ok


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--events", type=int, default=20000)
    parser.add_argument("--hosts", default="mousepad,sample-host")
    parser.add_argument("--kinds", default="motion,key")
    args = parser.parse_args()

    built = Built(args.build)
    hosts = {"mousepad": ["mousepad"], "sample-host": [built.sample_host],
             "gedit": ["gedit", "--standalone"]}

    with tempfile.TemporaryDirectory(prefix="mirabo-bench-") as folder, \
            Session("event-cost-bench", dbus=True) as session:
        probe = built.probe("eventcost")
        homes = homes_with_and_without_suite(folder, built)
        setups = {"plain": ([probe], homes["bare"]),
                  "suite": ([probe, built.loader], homes["installed"])}

        failed = False
        for host in args.hosts.split(","):
            for kind in args.kinds.split(","):
                failed = report(session, host, hosts[host], kind, setups, args) or failed
        return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
