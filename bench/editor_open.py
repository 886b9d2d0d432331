#!/usr/bin/env python3
"""How long the gestures editor takes to come up in the sample host under Xvfb, with 1,000
definitions: from the key press that chooses "Gestures…" (the keys before it open the menus)
to the editor's window being visible, polled with xdotool every few milliseconds (the
figure includes a poll's delay, a few ms). Goal: within 100 ms.

    bench/editor_open.py BUILD_DIR [--runs N] [--definitions N]"""

import argparse
import os
import plistlib
import statistics
import subprocess
import sys
import time

from bench_support import ROOT, Built  # noqa: F401 (sets the path to the e2e harness)
from harness import Session  # noqa: E402


def write_gestures(home, process, count):
    folder = os.path.join(home, "Library", "Application Support", "Mirabo")
    os.makedirs(folder, exist_ok=True)
    entries = [{"Path": "Edit/Copy", "Trigger": f"rl{n}", "Selector": "copy:",
                "isGlobal": False} for n in range(count)]
    with open(os.path.join(folder, f"{process}Gestures.plist"), "wb") as file:
        plistlib.dump(entries, file)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--definitions", type=int, default=1000)
    args = parser.parse_args()
    built = Built(args.build)
    os.environ.setdefault("MIRABO_LOADER", built.loader)
    os.environ.setdefault("MIRABO_E2E_ARTIFACTS", os.path.join(args.build, "screenshots"))
    from suite_helpers import install_suite, menu_keys, wait_tree
    from test_keys import send_window_manager_close
    from menu_helpers import item_path

    times = []
    with Session("editor-open", dbus=True) as session:
        install_suite(session.home)
        write_gestures(session.home, os.path.basename(built.sample_host)[:15], args.definitions)
        app = session.start([built.sample_host], name="sample-host", modules=[built.loader],
                            extra_env={"NO_AT_BRIDGE": "0"})
        window = session.wait_window("^Sample Host$", app)
        tree = wait_tree(session, app, lambda t: item_path(t, "Gestures…"))
        keys = menu_keys(tree, item_path(tree, "Gestures…"))
        env = session.env()
        for _ in range(args.runs):
            if not app.alive():
                print("\n".join(app.stderr.lines()[-30:]), file=sys.stderr)
                sys.exit(f"the host ended ({app.process.returncode}) after {len(times)} runs")
            session.focus(window)
            session.key(*keys[:-1])
            time.sleep(0.3)
            start = time.monotonic()
            subprocess.run(["xdotool", "key", keys[-1]], env=env, check=True)
            editor = None
            while time.monotonic() - start < 10:
                found = subprocess.run(["xdotool", "search", "--onlyvisible", "--all", "--pid",
                                        str(app.pid), "--name", "^Define Gestures$"], env=env,
                                       capture_output=True)
                if found.returncode == 0 and found.stdout.split():
                    editor = found.stdout.split()[0].decode()
                    break
            times.append((time.monotonic() - start) * 1000)
            if editor is None:
                sys.exit("the editor did not come up")
            send_window_manager_close(session.display, editor)
            time.sleep(0.5)
    print(f"gestures editor with {args.definitions} definitions, {args.runs} runs: "
          f"median {statistics.median(times):.1f} ms, min {min(times):.1f}, "
          f"max {max(times):.1f}")


if __name__ == "__main__":
    main()
