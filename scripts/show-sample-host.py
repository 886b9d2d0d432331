#!/usr/bin/env python3
"""Starts the sample host with the suite loaded, as a user's installed copy would be.

On the user's display (DISPLAY set) the host opens there and the script waits until it is
closed. Without a display it runs under Xvfb, saves a screenshot, prints the host's menus with
the suite's submenu, and quits. The suite is installed into a fresh temporary home folder, so
the user's own settings are never touched.

    scripts/show-sample-host.py BUILD_DIR"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

from harness import Session  # noqa: E402 (the path is set just above)


def paths(build):
    return {
        "loader": os.path.join(build, "stage", "lib", "libmirabo-loader.so"),
        "host": os.path.join(build, "samples", "host", "mirabo-sample-host"),
        "bundle": os.path.join(build, "stage", "Mirabo.bundle"),
        "dump": os.path.join(build, "tests", "e2e", "menu-dump.so"),
    }


def install(home, bundle):
    target = os.path.join(home, "Library", "InputManagers", "Mirabo", "Mirabo.bundle")
    shutil.copytree(bundle, target, symlinks=True)


def on_display(p):
    home = tempfile.mkdtemp(prefix="mirabo-sample-home-")
    try:
        install(home, p["bundle"])
        env = dict(os.environ, HOME=home, GTK3_MODULES=p["loader"])
        print("The sample host runs with Mirabo loaded; close its window to end.")
        return subprocess.call([p["host"]], env=env)
    finally:
        shutil.rmtree(home, ignore_errors=True)


def under_xvfb(p, build):
    with Session("show-sample-host", artifacts=os.path.join(build, "screenshots")) as session:
        install(session.home, p["bundle"])
        app = session.start([p["host"]], name="sample-host",
                            modules=[p["loader"], p["dump"]])
        session.wait_window("^Sample Host$", app)
        deadline = time.monotonic() + 15
        menus = {}
        while time.monotonic() < deadline:
            menus = app.menus()
            first = next(iter(menus.values()), {})
            if any("Mirabo" in items for items in first.values()):
                break
            time.sleep(0.2)
        os.makedirs(session.artifacts, exist_ok=True)
        shot = os.path.join(session.artifacts, "sample-host.png")
        session.screenshot(shot)
        for window, tree in menus.items():
            print(f"Menus of window {window!r}:")
            for path, items in tree.items():
                print(f"  {path or '(menubar)'}: {', '.join(items)}")
        print(f"Screenshot: {shot}")
        app.stop()
        return 0 if menus else 1


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
    p = paths(build)
    missing = [k for k, v in p.items() if not os.path.exists(v)]
    if missing:
        print(f"Not built: {', '.join(missing)} (in {build})", file=sys.stderr)
        return 1
    return on_display(p) if os.environ.get("DISPLAY") else under_xvfb(p, build)


if __name__ == "__main__":
    sys.exit(main())
