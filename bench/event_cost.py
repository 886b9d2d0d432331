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
                        [--kinds motion,key] [--callgrind]

The goal: an event the suite does not use costs at most 5 % more.

With --callgrind, each set-up runs once under valgrind's callgrind, counting only the probe's
measured round (its second), and the script prints instructions per event: a figure that
does not move with the machine's load, for comparing two builds or two commits. For each host
and kind it prints the host's own cost of the event in the plain run (GTK's dispatch of it,
gtk_main_do_event, and the whole round per event), the suite's own instructions (its handler
less the host's dispatch it calls) and these as a percentage of GTK's dispatch: the figure the
goal is read from, since it does not move with what the host does differently from run to
run."""

import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile

from bench_support import ROOT, Built, homes_with_and_without_suite, run_probed
from harness import Session  # bench_support puts the end-to-end helpers on the path

GOAL_PERCENT = 5.0


def measure(session, argv, modules, home, events, kind):
    """Processor and wall nanoseconds per event, and whether the suite was loaded."""
    fields, _ = run_probed(session, argv, modules, home, f"EVENT-PROBE {kind} ",
                           extra={"EVENT_PROBE_COUNT": str(events), "EVENT_PROBE_KIND": kind},
                           timeout=120)
    return int(fields[4]), int(fields[6]), fields[8] == "yes"


def handler_own(out):
    """Instructions spent in the suite's event handler (its inclusive cost) less the host's own
    dispatch that it calls (gtk_main_do_event), and GTK's dispatch in all (the inclusive cost
    of gtk_main_do_event); the first is 0 when the suite was not loaded. Unlike the difference
    of two runs' totals, this does not move with what the host happens to do differently from
    one run to the next (a few hundred to a few thousand instructions)."""
    tree = subprocess.run(["callgrind_annotate", "--tree=calling", "--inclusive=yes",
                           "--auto=no", "--threshold=100", out],
                          capture_output=True, text=True, check=True).stdout
    handler = host = dispatch = 0
    caller = ""
    for line in tree.splitlines():
        row = re.match(r"\s*([\d,]+) \([\s\d.]+%\)\s+(\*|>)?\s*(.*)$", line)
        if not row:
            continue
        count, mark, name = int(row.group(1).replace(",", "")), row.group(2), row.group(3)
        if mark == "*":
            caller = name
            if "GtkEventPump::onEvent" in name:
                handler = max(handler, count)
            elif re.search(r":gtk_main_do_event \[.*libgtk", name):
                dispatch = max(dispatch, count)
        elif mark == ">" and "Mirabo.so" in caller and "gtk_main_do_event" in name:
            host += count
    return handler - host, dispatch


def instructions(session, host, argv, setup, modules, home, events, kind, folder, keep):
    """Instructions per event of the probe's measured round, counted by callgrind, the suite
    handler's own share of them and GTK's dispatch. With keep, callgrind's output stays there
    for callgrind_annotate."""
    out = os.path.join(keep or folder, f"callgrind.{host}.{kind}.{setup}.out")
    valgrind = ["valgrind", "--tool=callgrind", "--toggle-collect=counted_round",
                f"--callgrind-out-file={out}"]
    fields, _ = run_probed(session, valgrind + argv, modules, home, f"EVENT-PROBE {kind} ",
                           extra={"EVENT_PROBE_COUNT": str(events), "EVENT_PROBE_KIND": kind,
                                  "EVENT_PROBE_DELAY_MS": "1000"},
                           timeout=900)
    with open(out) as counts:
        totals = re.search(r"^(?:totals|summary): (\d+)", counts.read(), re.MULTILINE)
    own, dispatch = handler_own(out)
    if not keep:
        os.remove(out)
    return int(totals.group(1)) / events, own / events, dispatch / events, fields[8] == "yes"


def report_instructions(session, host, argv, kind, setups, args, folder):
    """Instructions per event in both set-ups, what the suite adds, and its own instructions
    against the host's own dispatch of the event; answers whether over goal."""
    events = args.events if kind == "motion" else max(1, args.events // 4)
    counts, dispatch = {}, {}
    own = 0
    for setup, (modules, home) in setups.items():
        counts[setup], handler, dispatch[setup], suite = instructions(
            session, host, argv, setup, modules, home, events, kind, folder, args.keep)
        own = max(own, handler)
        if suite != (setup == "suite"):
            raise RuntimeError(f"{host}: the suite was {'' if suite else 'not '}"
                               f"present in the {setup} set-up")
    extra = counts["suite"] - counts["plain"]
    share = 100.0 * own / dispatch["plain"] if dispatch["plain"] else float("inf")
    ok = share <= GOAL_PERCENT
    print(f"{host} {kind} ({events} events under callgrind, instructions per event)\n"
          f"  host (plain run): GTK's dispatch {dispatch['plain']:,.0f}, whole round "
          f"{counts['plain']:,.0f}\n"
          f"  suite run: GTK's dispatch {dispatch['suite']:,.0f}, whole round "
          f"{counts['suite']:,.0f} ({extra:+,.0f}, {100.0 * extra / counts['plain']:+.1f} %: "
          f"also what GTK itself does differently in a process with the suite, and its "
          f"run-to-run variation)\n"
          f"  the suite's own (its handler less the host's dispatch): {own:,.0f} = "
          f"{share:+.1f} % of GTK's dispatch (goal <= {GOAL_PERCENT:g} %)  "
          f"{'ok' if ok else 'OVER GOAL'}", flush=True)
    return not ok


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
    parser.add_argument("--callgrind", action="store_true",
                        help="count instructions per event under callgrind, once per set-up")
    parser.add_argument("--keep", metavar="DIR",
                        help="with --callgrind, keep callgrind's output files in DIR")
    args = parser.parse_args()
    if args.callgrind and args.events == parser.get_default("events"):
        args.events = 2000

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
                if args.callgrind:
                    failed = report_instructions(session, host, hosts[host], kind, setups, args,
                                                 folder) or failed
                else:
                    failed = report(session, host, hosts[host], kind, setups, args) or failed
        return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
