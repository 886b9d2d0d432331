"""Driving the suite's definition editors in a real host: opening one from the Mirabo menu,
finding its buttons, cells and text area on the accessibility bus, and reading the
definition files the editors write.

Standard library only; the bus is read by the system's Python in a child process, as
layout_helpers does."""

import json
import os
import plistlib
import time

from layout_helpers import _DUMP_EXTENTS
from suite_helpers import SYSTEM_PYTHON, wait_value
from test_keys import SETTINGS

# Roles whose extents a click can aim at.
CLICKABLE = {"push button", "table cell", "text", "check box", "toggle button", "combo box"}


def editor_widgets(session, app, title):
    """Every showing node of the application's window with that title: role, name, extents
    (x, y, width, height on the screen) and depth; None when there is no such window."""
    result = session.run([SYSTEM_PYTHON, "-c", _DUMP_EXTENTS, str(app.pid), title],
                         check=False, timeout=30, env=session.env())
    text = result.stdout.decode("utf-8", "replace").strip()
    try:
        return json.loads(text) if text else None
    except json.JSONDecodeError:
        return None


def wait_widgets(session, app, title, predicate, timeout=20):
    """The window's widgets once predicate(widgets) holds; None after the timeout."""
    return wait_value(lambda: editor_widgets(session, app, title), predicate, timeout)


def find(widgets, role, name=None):
    """The first widget with the role (and name), or None."""
    for w in widgets or []:
        if w["role"] == role and (name is None or w["name"] == name) and w["extents"]:
            return w
    return None


def cells(widgets):
    """The names of the table's cells, in order."""
    return [w["name"] for w in widgets or [] if w["role"] == "table cell"]


def middle(widget):
    x, y, w, h = widget["extents"]
    return x + w // 2, y + h // 2


def click(session, widget, count=1):
    x, y = middle(widget)
    if count == 1:
        session.click(x, y)
    else:
        session.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", "--repeat",
                     str(count), "--delay", "80", "1"])
    time.sleep(0.2)


def type_text(session, text):
    """Types text line by line, Return between the lines."""
    lines = text.split("\n")
    for i, line in enumerate(lines):
        if line:
            session.run(["xdotool", "type", "--delay", "40", line])
        if i < len(lines) - 1:
            session.key("Return")


def definitions(home, process, component):
    """The definitions of a per-application file as (trigger, path, isGlobal); [] without one."""
    path = os.path.join(home, *SETTINGS, f"{process}{component}.plist")
    if not os.path.exists(path):
        return []
    with open(path, "rb") as file:
        return [(d.get("Trigger"), d.get("Path"), d.get("isGlobal")) for d in plistlib.load(file)]


def table_rows(widgets):
    """The table's cells grouped into rows, top to bottom, each row left to right."""
    by_y = {}
    for w in widgets or []:
        if w["role"] == "table cell" and w["extents"] and w["extents"][3] > 0:
            by_y.setdefault(w["extents"][1], []).append(w)
    return [sorted(row, key=lambda w: w["extents"][0]) for _, row in sorted(by_y.items())]


def drag(session, source, target_top):
    """Drags the row under source to just below the top edge of target_top's extents, one
    xdotool command per step (a chained command stalls while the drag holds the pointer)."""
    sx, sy = middle(source)
    _, ty, _, _ = target_top["extents"]
    session.run(["xdotool", "mousemove", "--sync", str(sx), str(sy)])
    time.sleep(0.6)  # longer than a double click, so the press starts a drag
    session.run(["xdotool", "mousedown", "1"])
    for step in range(1, 9):
        session.run(["xdotool", "mousemove", str(sx), str(sy + (ty + 2 - sy) * step // 8)])
        time.sleep(0.1)
    session.run(["xdotool", "mouseup", "1"])
    time.sleep(0.3)
