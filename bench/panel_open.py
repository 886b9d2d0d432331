#!/usr/bin/env python3
"""Time from the menu choice to the drawn panel, the first time a host opens it: the
preferences panel (about 140 controls from the interface file "Preferences") against the about
panel (four controls), each opened through the Mirabo submenu of mousepad; and, as the plain
reference, GTK's own builder making and drawing a window from the same file in a process of
its own (the system's Python with GTK's bindings), without the suite.

Each run starts a fresh mousepad under Xvfb with the suite installed, opens the submenu with
the keyboard and presses Return on the item through the X test extension; the press's moment is
read on the monotonic clock just before the request leaves, and a probe module in mousepad
writes the monotonic clock's reading when the panel's window is first drawn.

    bench/panel_open.py [--build BUILD_DIR] [--runs N]

The goal: the preferences panel drawn within 100 ms of the choice."""

import argparse
import os
import statistics
import subprocess
import sys
import time

from bench_support import ROOT, Built, choose_and_wait
from gesture_helpers import FakeInput
from harness import Session
from suite_helpers import menu_keys, menubar_menus, wait_tree

GOAL_MS = 100.0
PANELS = [("Preferences\u2026", "Mirabo Preferences"), ("About Mirabo", "About Mirabo")]


def suite_started(tree):
    menus = menubar_menus(tree)
    return bool(menus) and "Mirabo" in [c["name"] for c in menus[0]["children"]]


def open_once(session, fake, built, probe, item, title):
    """Milliseconds from the choice to the drawn panel in a fresh mousepad."""
    app = session.start(["mousepad"], name="mousepad", modules=[probe, built.loader],
                        extra_env={"NO_AT_BRIDGE": "0", "MIRABO_PROBE_TITLE": title})
    try:
        window = session.wait_window("Mousepad$", app)
        tree = wait_tree(session, app, suite_started)
        if tree is None:
            sys.exit("the suite did not start in mousepad")
        keys = menu_keys(tree, [menubar_menus(tree)[0]["name"], "Mirabo", item])
        match, pressed = choose_and_wait(session, fake, app, window, keys,
                                         r"^PROBE panel drawn (\d+)$", 10.0)
        if match is None:
            sys.exit(f"no drawn '{title}' within 10 s")
        return int(match.group(1)) / 1e6 - pressed * 1000
    finally:
        app.stop()


# GtkBuilder alone: from reading the file to the window's first drawing, in milliseconds.
_PLAIN = r"""
import sys, time
import gi
gi.require_version("Gtk", "3.0")
from gi.repository import Gtk
Gtk.init()
start = time.monotonic()
builder = Gtk.Builder()
builder.add_from_file(sys.argv[1])
window = builder.get_object("panel")
def drawn(*args):
    print("%.3f" % ((time.monotonic() - start) * 1000))
    Gtk.main_quit()
    return False
window.connect_after("draw", drawn)
window.present()
Gtk.main()
"""


def plain_once(session):
    result = session.run(["/usr/bin/python3", "-c", _PLAIN,
                          os.path.join(ROOT, "resources", "ui", "Preferences.ui")],
                         check=False, env=session.env(extra={"NO_AT_BRIDGE": "0"}))
    try:
        return float(result.stdout.decode().strip().splitlines()[-1])
    except (ValueError, IndexError):
        sys.exit("GtkBuilder could not show Preferences.ui: " + result.stderr.decode()[-500:])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--runs", type=int, default=10)
    args = parser.parse_args()
    built = Built(args.build)
    times = {title: [] for _, title in PANELS}
    plain = []
    with Session("panel-open", dbus=True) as session, \
            FakeInput(session.display) as fake:
        probe = built.probe("panelprobe")
        built.install(session.home)
        for _ in range(args.runs):
            # The two panels take turns, so that a change in the machine's load hits both.
            for item, title in PANELS:
                times[title].append(open_once(session, fake, built, probe, item, title))
            plain.append(plain_once(session))
    for _, title in PANELS:
        t = times[title]
        print(f"{title}: first opening in mousepad, {len(t)} runs: median "
              f"{statistics.median(t):.1f} ms, min {min(t):.1f} ms, max {max(t):.1f} ms")
    print(f"GtkBuilder alone, Preferences.ui read, shown and drawn, {len(plain)} runs: median "
          f"{statistics.median(plain):.1f} ms, min {min(plain):.1f} ms, max {max(plain):.1f} ms")
    print(f"(goal for Mirabo Preferences: < {GOAL_MS:.0f} ms)")


if __name__ == "__main__":
    main()
