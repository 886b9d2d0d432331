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

# The widgets of every window of the application, as _DUMP_EXTENTS reads one.
_DUMP_EXTENTS_ALL = _DUMP_EXTENTS.split("pid, title =")[0] + r"""
desktop = Atspi.get_desktop(0)
windows = []
for i in range(desktop.get_child_count()):
    app = desktop.get_child_at_index(i)
    if app is None or app.get_process_id() != int(sys.argv[1]):
        continue
    for j in range(app.get_child_count()):
        window = app.get_child_at_index(j)
        if window is not None:
            found = []
            walk(window, 0, found)
            windows.append(found)
print(json.dumps(windows))
"""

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


def window_with_widget(session, app, role, name):
    """Every showing node of the first window of the application holding a showing widget
    with the role and name, as editor_widgets answers them; None without one. For windows
    without a title of their own (alerts, sheets)."""
    result = session.run([SYSTEM_PYTHON, "-c", _DUMP_EXTENTS_ALL, str(app.pid)],
                         check=False, timeout=30, env=session.env())
    text = result.stdout.decode("utf-8", "replace").strip()
    try:
        windows = json.loads(text) if text else []
    except json.JSONDecodeError:
        return None
    for widgets in windows:
        if find(widgets, role, name):
            return widgets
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


def row_with(widgets, name):
    """The table row (its cells left to right) holding a cell with the name, or None."""
    for row in table_rows(widgets):
        if any(w["name"] == name for w in row):
            return row
    return None


def picker_keys(menus, path):
    """The keys that choose the item at path (titles from a menubar menu down) in a row's menu
    selector, a pull-down copy of the host's menubar menus (as menubar_menus reads them): Down
    to the menu (nothing is selected when the copy opens), Right into each submenu (its first
    entry selected) and Down to the entry, Return at the end. The copy lists every item but
    separators, enabled or not."""
    titles = [m["name"] for m in menus]
    if path[0] not in titles:
        raise AssertionError(f"no menu {path[0]!r} in the menubar: {titles}")
    menu = menus[titles.index(path[0])]
    keys = ["Down"] * (titles.index(path[0]) + 1)
    for title in path[1:]:
        items = [c for c in menu["children"] if c["role"] != "separator"]
        names = [c["name"] for c in items]
        if title not in names:
            raise AssertionError(f"no item {title!r} in menu {menu['name']!r}: {names}")
        keys += ["Right"] + ["Down"] * names.index(title)
        menu = items[names.index(title)]
    return keys + ["Return"]


def window_shown(session, pattern):
    """Whether a window whose name matches the pattern is viewable on the test's display."""
    result = session.run(["xdotool", "search", "--onlyvisible", "--name", pattern], check=False)
    return result.returncode == 0 and bool(result.stdout.split())
