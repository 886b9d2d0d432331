#!/usr/bin/env python3
"""Latency of a mouse gesture in a real GTK3 application: the time from the release of the
button that ends a gesture to the performance of the menu item defined for it.

Starts the sample host under Xvfb with the suite installed and one gesture slot (the right
button) whose stroke to the right is bound to Edit/Copy, then makes the gesture many times
through the X test extension. The release's moment is read on the monotonic clock just before
the request is sent to the X server; the host writes the monotonic clock's reading when the
item's action runs (--report-times). Both read CLOCK_MONOTONIC, so the difference is the
latency, including the X server's and GTK's share.

    bench/gesture_latency.py [--build BUILD_DIR] [--runs N]

The goal: under 20 ms from release to action."""

import argparse
import os
import statistics
import sys
import time

from bench_support import ROOT, Built
from gesture_helpers import FakeInput, write_gesture_settings  # on the path: bench_support
from harness import Session

GOAL_MS = 20.0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--runs", type=int, default=30)
    args = parser.parse_args()

    built = Built(args.build)

    latencies = []
    with Session("gesture-latency", dbus=False) as session, FakeInput(session.display) as fake:
        built.install(session.home)
        write_gesture_settings(session.home, [("r", "Edit/Copy")])
        app = session.start([built.sample_host, "--report-times"], name="sample-host",
                            modules=[built.loader])
        window = session.wait_window("^Sample Host$", app)
        x, y, width, height = session.geometry(window)
        start = (x + width // 3, y + height // 2)
        session.focus(window)
        # The suite starts once the host's main loop runs; a first gesture shows it is there.
        time.sleep(1.0)
        for run in range(args.runs + 1):
            mark = app.mark("stdout")
            fake.move(*start)
            time.sleep(0.05)
            fake.button(3, True)
            time.sleep(0.03)
            fake.stroke(start, [(15, 0)] * 8)
            time.sleep(0.05)
            released = fake.button(3, False)
            match = app.stdout.wait_for(r"^ACTION_TIME (\d+) Edit/Copy$", 5.0, mark)
            if match is None:
                sys.exit(f"run {run}: no action within 5 s; stderr:\n"
                         + "\n".join(app.stderr.lines()[-20:]))
            if run == 0:
                continue  # the first one also pays for lazily made objects
            latencies.append(int(match.group(1)) / 1000.0 - released * 1000.0)
            time.sleep(0.2)

    latencies.sort()
    median = statistics.median(latencies)
    p90 = latencies[int(0.9 * (len(latencies) - 1))]
    print(f"gesture release to action, {len(latencies)} runs: median {median:.2f} ms, "
          f"90th percentile {p90:.2f} ms, min {latencies[0]:.2f} ms, max {latencies[-1]:.2f} ms "
          f"(goal < {GOAL_MS:g} ms)")
    return 0 if median < GOAL_MS else 1


if __name__ == "__main__":
    sys.exit(main())
