#!/usr/bin/env python3
"""Latency of inserting a 10,000-character snippet into mousepad: the time from the key press
that chooses the snippet's menu item to the text being in the document's buffer.

Starts mousepad under Xvfb with the suite installed and one snippet (10,000 characters over
many lines, with tabs and non-ASCII text), opens the Text Snippets menu with the keyboard and
presses Return on the entry through the X test extension. The press's moment is read on the
monotonic clock just before the request leaves; a probe module in mousepad writes the
monotonic clock's reading when the buffer reports the inserted text. Each run is undone
afterwards, so every run inserts into the same document.

    bench/snippet_latency.py [--build BUILD_DIR] [--runs N]

The goal: under 20 ms from the choice to the text in the buffer."""

import argparse
import os
import statistics
import sys
import time

from bench_support import ROOT, Built, choose_and_wait
from gesture_helpers import FakeInput
from harness import Session
from suite_helpers import menu_keys, wait_tree
from test_keys import write_definitions
from menu_helpers import item_path

GOAL_MS = 20.0


def snippet_text(length=10000):
    line = "\tcafé — ✓ the quick brown fox jumps over the lazy dog 0123456789\n"
    text = (line * (length // len(line) + 1))[:length]
    return text


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--runs", type=int, default=20)
    args = parser.parse_args()
    built = Built(args.build)
    text = snippet_text()
    latencies = []
    with Session("snippet-latency", dbus=True) as session, \
            FakeInput(session.display) as fake:
        probe = built.probe("insertprobe")
        built.install(session.home)
        write_definitions(session.home, "mousepad", "TextSnippets", [(text, "Big", "")])
        app = session.start(["mousepad"], name="mousepad", modules=[probe, built.loader],
                            extra_env={"NO_AT_BRIDGE": "0"})
        window = session.wait_window("Mousepad$", app)
        tree = wait_tree(session, app, lambda t: item_path(t, "Big"))
        if tree is None:
            sys.exit("no snippet entry in mousepad's menus")
        keys = menu_keys(tree, item_path(tree, "Big"))
        for run in range(args.runs + 1):
            match, pressed = choose_and_wait(session, fake, app, window, keys,
                                             r"^PROBE inserted (\d+) (\d+)$", 5.0)
            if match is None:
                sys.exit(f"run {run}: no insertion within 5 s")
            if int(match.group(2)) != len(text.encode()):
                sys.exit(f"run {run}: inserted {match.group(2)} bytes, not {len(text.encode())}")
            if run > 0:  # the first run warms up
                latencies.append(int(match.group(1)) / 1e6 - pressed * 1000)
            session.key("ctrl+z")
            time.sleep(0.2)
    median = statistics.median(latencies)
    print(f"snippet insertion into mousepad, {len(text)} characters, {len(latencies)} runs: "
          f"median {median:.1f} ms, min {min(latencies):.1f} ms, max {max(latencies):.1f} ms "
          f"(goal < {GOAL_MS:.0f} ms)")


if __name__ == "__main__":
    main()
