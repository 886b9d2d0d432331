#!/usr/bin/env python3
"""Takes the manual's picture of the preferences panel from the real window: starts mousepad
under Xvfb with the suite installed in a fresh home and example preferences (a gesture on the
right button, a second one on Control + middle button, vertical scrolling on Shift + middle
button, and a jog dial slot switched on without a combination, which shows red), opens the
panel through the Mirabo submenu and saves the panel's window as a PNG.

    scripts/manual-preferences-picture.py BUILD_DIR [OUTPUT]

OUTPUT defaults to resources/Manual/Preferences.png."""

import os
import plistlib
import shutil
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

from harness import Session  # noqa: E402 (the path is set just above)
from suite_helpers import menu_keys, menubar_menus, wait_tree  # noqa: E402

PANEL = "Mirabo Preferences"


def example_preferences():
    prefs = {}
    for slot in range(10):
        prefs.update({f"modifiers{slot}": 0, f"mouseButton{slot}": -1,
                      f"isEnabled{slot}": False})
    prefs.update({"mouseButton0": 1, "isEnabled0": True,
                  "modifiers1": 2, "mouseButton1": 2, "isEnabled1": True,
                  "modifiers2": 1, "mouseButton2": 2, "isEnabled2": True,
                  "isEnabled8": True,
                  "gestureSize": 15, "gestureTimeout": 500, "makeGestureWindowKey": True,
                  "drawsFeedback": True, "flavor": 0.0})
    return prefs


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    output = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else
                             os.path.join(ROOT, "resources", "Manual", "Preferences.png"))
    loader = os.path.join(build, "stage", "lib", "libmirabo-loader.so")
    bundle = os.path.join(build, "stage", "Mirabo.bundle")
    with Session("manual-preferences-picture", dbus=True) as session:
        shutil.copytree(bundle, os.path.join(session.home, "Library", "InputManagers", "Mirabo",
                                             "Mirabo.bundle"), symlinks=True)
        settings = os.path.join(session.home, "Library", "Application Support", "Mirabo")
        os.makedirs(settings)
        with open(os.path.join(settings, "MiraboDefaults.plist"), "wb") as file:
            plistlib.dump(example_preferences(), file)
        app = session.start(["mousepad"], name="mousepad", modules=[loader],
                            extra_env={"NO_AT_BRIDGE": "0"})
        window = session.wait_window("Mousepad$", app)
        tree = wait_tree(session, app, lambda t: menubar_menus(t) and "Mirabo" in [
            c["name"] for c in menubar_menus(t)[0]["children"]])
        if tree is None:
            sys.exit("the suite did not start in mousepad")
        session.focus(window)
        session.key(*menu_keys(tree, [menubar_menus(tree)[0]["name"], "Mirabo",
                                      "Preferences\u2026"]))
        panel = session.wait_window(f"^{PANEL}$", app)
        session.run(["xdotool", "windowraise", panel])
        time.sleep(1.0)  # the first drawing, and the window's contents settled
        session.run(["import", "-window", panel, output])
    print(f"saved {output}")


if __name__ == "__main__":
    main()
