#!/usr/bin/env python3
"""Takes the manual's pictures of the definition editors from their real windows.

Starts the sample host with the suite under Xvfb, in a fresh home folder holding a few
example definitions, opens each editor from the Mirabo menu with the keyboard, and saves a
picture of its window into resources/Manual (gestures.png, mnemonics.png, shortcuts.png,
snippets.png, scripts.png), which the manual shows. The gesture editor is shown with a row
selected and its preview pane beside it, both in the picture. Run it after changing an
editor, so the pictures stay current:

    scripts/manual-pictures.py BUILD_DIR [OUTPUT_DIR]"""

import os
import plistlib
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

from harness import Session  # noqa: E402 (the path is set just above)

# (menu item, window title, picture, component,
#  example definitions (path, trigger, selector[, global]))
EDITORS = [
    ("Gestures…", "Define Gestures", "gestures.png", "Gestures",
     [("Edit/Copy", "rl", "copy:"), ("File/Close Window", "dr", "")]),
    ("Mnemonics…", "Define Mnemonics", "mnemonics.png", "Mnemonics",
     [("Edit/Select All", "sa", "", True), ("File/New Window", "nw", "")]),
    ("Shortcuts…", "Define Menu Shortcuts", "shortcuts.png", "Shortcuts",
     [("Edit/Paste", "3v", ""), ("Edit/Select All", "8a", "")]),
    ("Text Snippets…", "Text Snippets", "snippets.png", "TextSnippets",
     [("Kind regards,\nAnn", "Signature", "", True),
      ("Ann Example\n1 Main Street", "Address", "")]),
    ("Scripts…", "Scripts", "scripts.png", "Scripts",
     [("#!/bin/sh\ndate >> ~/log.txt", "Log the time", "")]),
]


def union(a, b):
    """The smallest rectangle (x, y, width, height) holding both."""
    left, top = min(a[0], b[0]), min(a[1], b[1])
    right, bottom = max(a[0] + a[2], b[0] + b[2]), max(a[1] + a[3], b[1] + b[3])
    return left, top, right - left, bottom - top


def main(build, output):
    os.environ.setdefault("MIRABO_LOADER", os.path.join(build, "stage", "lib",
                                                        "libmirabo-loader.so"))
    os.environ.setdefault("MIRABO_E2E_ARTIFACTS", os.path.join(build, "screenshots"))
    # Imported late: they read the build's paths from the environment.
    from suite_helpers import install_suite, menu_keys, wait_tree
    from test_keys import SETTINGS, process_name, send_window_manager_close
    from menu_helpers import item_path
    from editor_helpers import click, table_rows, wait_widgets

    def write_definitions(home, process, component, examples):
        folder = os.path.join(home, *SETTINGS)
        os.makedirs(folder, exist_ok=True)
        entries = [{"Path": e[0], "Trigger": e[1], "Selector": e[2],
                    "isGlobal": len(e) > 3 and e[3]} for e in examples]
        with open(os.path.join(folder, f"{process}{component}.plist"), "wb") as file:
            plistlib.dump(entries, file)
        # Global ones live in the shared file too, or the host takes them for deleted.
        with open(os.path.join(folder, f"Mirabo{component}.plist"), "wb") as file:
            plistlib.dump([e for e in entries if e["isGlobal"]], file)

    host = os.path.join(build, "samples", "host", "mirabo-sample-host")
    os.makedirs(output, exist_ok=True)
    with Session("manual-pictures", dbus=True) as session:
        install_suite(session.home)
        for _, _, _, component, examples in EDITORS:
            write_definitions(session.home, process_name(host), component, examples)
        app = session.start([host], name="sample-host",
                            modules=[os.environ["MIRABO_LOADER"]],
                            extra_env={"NO_AT_BRIDGE": "0"})
        session.wait_window("^Sample Host$", app)
        for item, title, picture, _, _ in EDITORS:
            tree = wait_tree(session, app, lambda t, i=item: item_path(t, i))
            if tree is None:
                raise RuntimeError(f"no menu item {item!r}")
            # Found again each time: a window of the same name that showed for a while
            # (a menu's) may have gone meanwhile.
            session.focus(session.wait_window("^Sample Host$", app))
            session.key(*menu_keys(tree, item_path(tree, item)))
            editor = session.wait_window(f"^{title}$", app)
            path = os.path.join(output, picture)
            if picture == "gestures.png":
                # The last row selected: its figure shows large in the pane beside.
                widgets = wait_widgets(session, app, title, lambda w: len(table_rows(w)) > 1)
                click(session, table_rows(widgets)[-1][-1])
                pane = session.wait_window("^Gesture$", app)
                time.sleep(1.0)  # drawn
                # Each window's own picture, put where it is on a transparent canvas, so
                # that the screen between and below them does not show.
                shapes = [session.geometry(editor), session.geometry(pane)]
                x, y, width, height = union(*shapes)
                command = ["convert", "-size", f"{width}x{height}", "xc:none"]
                for window, (wx, wy, _, _) in zip((editor, pane), shapes):
                    part = path + f".{window}.png"
                    subprocess.run(["import", "-window", str(window), part], check=True,
                                   env=session.env())
                    command += [part, "-geometry", f"+{wx - x}+{wy - y}", "-composite"]
                subprocess.run(command + [path], check=True)
                for window in (editor, pane):
                    os.remove(path + f".{window}.png")
            else:
                time.sleep(1.0)  # drawn
                subprocess.run(["import", "-window", str(editor), path], check=True,
                               env=session.env())
            print(f"{path}: {title}")
            # The close button: the editor reverts and goes, ready for the next one.
            send_window_manager_close(session.display, editor)
            time.sleep(0.5)
    return 0


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(os.path.abspath(sys.argv[1]),
                  os.path.abspath(sys.argv[2]) if len(sys.argv) > 2
                  else os.path.join(ROOT, "resources", "Manual")))
