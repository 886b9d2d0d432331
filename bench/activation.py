#!/usr/bin/env python3
"""What becoming active costs a host whose global snippets file another host changed.

Starts mousepad with the suite and a global snippets file of N entries, mousepad without the
suite ("plain", in a home without it, not registered on the session bus so that it stays a
process of its own), and a plain sample host as the other application. Each round gives the
focus to the other host, then, with the global file left as it was ("unchanged") or saved
again with one more entry ("one added"), back to one of the two mousepads, and reads from a
probe module (bench/stall.c) the longest time its main loop stood still and the processor
time it used around the activation. The two kinds of rounds and the two mousepads alternate
in the same run. After each "one added" round (the list was just rebuilt, so no
group of it is filled) it also opens the first group of the list with the keyboard as a user
would (the keys found in the menus the menu-dump module reads), and reads what that first
opening cost. Prints the medians.

    bench/activation.py [--build BUILD_DIR] [--rounds N] [--snippets N]

The goal: under 20 ms for an activation after a change of a 10,000-entry file."""

import argparse
import os
import plistlib
import signal
import statistics
import sys
import tempfile
import time

from bench_support import ROOT, Built, homes_with_and_without_suite
from harness import Session  # bench_support puts the end-to-end helpers on the path
from suite_helpers import menu_keys, menu_path

DASH = " \u2013 "

GOAL_MS = 20.0


def write_globals(home, count):
    folder = os.path.join(home, "Library", "Application Support", "Mirabo")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "MiraboTextSnippets.plist")
    entries = [{"Path": f"Text {i}", "Trigger": f"Global {i}", "Selector": "",
                "isGlobal": True} for i in range(count)]
    with open(path + ".new", "wb") as file:
        plistlib.dump(entries, file, fmt=plistlib.FMT_BINARY)
    os.replace(path + ".new", path)


def read_probe(app):
    """(longest stall ms, processor ms) since the last reading."""
    mark = app.mark("stderr")
    os.kill(app.pid, signal.SIGUSR2)
    fields = app.expect("stderr", r"^STALL-PROBE longest ", start=mark).string.split()
    return int(fields[2]) / 1000.0, int(fields[4]) / 1000.0


def menu_tree(app):
    """The host's first menubar, read by the menu-dump module, as the accessibility tree's
    shape that menu_keys walks: every item sensitive and visible, as the suite's are."""
    menus = next(iter(app.menus().values()), {})

    def menu(path, title):
        children = []
        for name in menus.get(path, []):
            if name == "---":
                children.append({"name": "", "role": "separator", "sensitive": False,
                                 "visible": True, "children": []})
                continue
            below = f"{path}/{name}" if path else name
            node = menu(below, name) if below in menus else None
            children.append(node or {"name": name, "role": "menu item", "sensitive": True,
                                     "visible": True, "children": []})
        return {"name": title, "role": "menu", "sensitive": True, "visible": True,
                "children": children}
    bar = menu("", "")
    bar["role"] = "menu bar"
    return {"name": "", "role": "application", "children": [bar]}


def first_group_path(tree):
    """The titles from the menubar down to the first group of the Text Snippets menu."""
    return menu_path(tree, lambda node, trail: node["role"] == "menu" and DASH in node["name"]
                     and trail[-1] == "Text Snippets")


def open_first_group(session, host, window):
    """Opens the list's first group by the keyboard, as a user does; answers (longest stall
    ms, processor ms) of the opening, then closes the menus again. None when the menu shows no
    groups (a build that lists every entry in the menu itself)."""
    tree = menu_tree(host)
    path = first_group_path(tree)
    if path is None:
        return None
    keys = menu_keys(tree, path)[:-1]
    session.focus(window)
    session.key(*keys)
    time.sleep(0.5)  # the menus down to the group are open and drawn
    read_probe(host)
    session.key("Right")
    time.sleep(1.0)
    cost = read_probe(host)
    session.key(*["Escape"] * (len(path) + 1))
    return cost


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--snippets", type=int, default=10000)
    args = parser.parse_args()
    built = Built(args.build)

    with tempfile.TemporaryDirectory(prefix="mirabo-bench-") as folder, \
            Session("activation-bench", dbus=True) as session:
        probe = built.probe("stall")
        homes = homes_with_and_without_suite(folder, built)
        home = homes["installed"]
        count = args.snippets
        write_globals(home, count)
        env = {"HOME": home}
        menu_dump = os.path.join(built.build, "tests", "e2e", "menu-dump.so")
        host = session.start(["mousepad"], "mousepad", modules=[probe, built.loader, menu_dump],
                             extra_env=env)
        host.expect("stderr", r"^STALL-PROBE ready", timeout=600)
        host_window = session.wait_window("Mousepad$", host, timeout=600)
        write_globals(homes["bare"], count)
        plain = session.start(["mousepad", "--disable-server"], "mousepad-plain",
                              modules=[probe], extra_env={"HOME": homes["bare"]})
        plain.expect("stderr", r"^STALL-PROBE ready", timeout=600)
        plain_window = session.wait_window("Mousepad$", plain, timeout=600)
        other = session.start([built.sample_host], "sample-host", extra_env=env)
        other_window = session.wait_window("^Sample Host$", other)
        time.sleep(2.0)
        hosts = {"plain": (plain, plain_window), "suite": (host, host_window)}
        results = {(name, kind): [] for name in hosts for kind in ("unchanged", "one added")}
        opened = []
        groups_shown = args.snippets > 100
        for _ in range(args.rounds):
            for kind in ("unchanged", "one added"):
                for name, (app, window) in hosts.items():
                    session.focus(other_window)
                    time.sleep(1.0)  # the host counts itself inactive after a moment
                    if kind == "one added":
                        count += 1
                        write_globals(home, count)
                        write_globals(homes["bare"], count)
                    read_probe(app)
                    session.focus(window)
                    time.sleep(1.0)
                    results[(name, kind)].append(read_probe(app))
                    if name == "suite" and kind == "one added" and groups_shown:
                        cost = open_first_group(session, app, window)
                        groups_shown = cost is not None
                        if cost is not None:
                            opened.append(cost)
        print(f"mousepad, global snippets file of {args.snippets} entries "
              f"({args.rounds} rounds each, medians)")
        for (name, kind), rows in results.items():
            stall = statistics.median(r[0] for r in rows)
            cpu = statistics.median(r[1] for r in rows)
            print(f"  {name:5} activation, file {kind:10} longest main-loop stall {stall:8.1f} ms"
                  f"   processor in the second around it {cpu:8.1f} ms")
        if opened:
            print(f"  suite first opening of a group (fills it)  longest main-loop stall "
                  f"{statistics.median(r[0] for r in opened):8.1f} ms   processor in the "
                  f"second around it {statistics.median(r[1] for r in opened):8.1f} ms")
        stall = statistics.median(r[0] for r in results[("suite", "one added")])
        print(f"  goal: under {GOAL_MS:g} ms for the activation after a change  "
              f"{'ok' if stall < GOAL_MS else 'OVER GOAL'}")
        return 0 if stall < GOAL_MS else 1


if __name__ == "__main__":
    sys.exit(main())
