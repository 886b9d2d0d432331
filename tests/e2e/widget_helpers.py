"""The widgets of an application's windows as the accessibility bus shows them: every node
with its role, name, screen rectangle, whether it is checked, and a slider's value. Clicking
a widget at the middle of its rectangle drives it as a user would.

Standard library only; the bus is read by the system's Python (python3-gi,
gir1.2-atspi-2.0) in a child process, as suite_helpers does."""

import json

from suite_helpers import SYSTEM_PYTHON, wait_value

# Prints the widgets of the application with the given process id as a JSON list.
_DUMP_WIDGETS = r"""
import json, sys
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi

out = []

def walk(accessible, window, depth):
    role = accessible.get_role_name()
    states = accessible.get_state_set()
    entry = {"role": role, "name": (accessible.get_name() or "").strip(), "window": window,
             "checked": states.contains(Atspi.StateType.CHECKED),
             "showing": states.contains(Atspi.StateType.SHOWING)}
    component = accessible.get_component_iface()
    if component is not None:
        r = Atspi.Component.get_extents(component, Atspi.CoordType.SCREEN)
        entry.update(x=r.x, y=r.y, width=r.width, height=r.height)
    value = accessible.get_value_iface()
    if value is not None:
        entry.update(value=Atspi.Value.get_current_value(value),
                     minimum=Atspi.Value.get_minimum_value(value),
                     maximum=Atspi.Value.get_maximum_value(value))
    out.append(entry)
    if depth < 24:
        for i in range(accessible.get_child_count()):
            child = accessible.get_child_at_index(i)
            if child is not None:
                walk(child, window, depth + 1)

pid = int(sys.argv[1])
title = sys.argv[2]
desktop = Atspi.get_desktop(0)
for i in range(desktop.get_child_count()):
    app = desktop.get_child_at_index(i)
    if app is None or app.get_process_id() != pid:
        continue
    for j in range(app.get_child_count()):
        window = app.get_child_at_index(j)
        if window is not None and (window.get_name() or "") == title:
            walk(window, title, 0)
print(json.dumps(out))
"""


def window_widgets(session, app, title):
    """The widgets of the application's window with that title (empty if none)."""
    result = session.run([SYSTEM_PYTHON, "-c", _DUMP_WIDGETS, str(app.pid), title],
                         check=False, timeout=30, env=session.env())
    try:
        return json.loads(result.stdout.decode("utf-8", "replace") or "[]")
    except json.JSONDecodeError:
        return []


def middle(widget):
    return widget["x"] + widget["width"] // 2, widget["y"] + widget["height"] // 2


def in_row_of(widgets, anchor, role, name):
    """The widget of that role and name whose vertical middle lies within the anchor's
    rectangle: the control beside a row's title."""
    _, y = middle(anchor)
    for w in widgets:
        if w["role"] == role and w["name"] == name and w.get("showing"):
            if w["y"] <= y < w["y"] + w["height"]:
                return w
    return None


def find_widget(widgets, role, name):
    for w in widgets:
        if w["role"] == role and w["name"] == name:
            return w
    return None


def wait_widgets(session, app, title, predicate, timeout=20.0):
    """The first widget list of the window for which predicate(widgets) holds, else None."""
    return wait_value(lambda: window_widgets(session, app, title), predicate, timeout)
