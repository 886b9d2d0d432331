"""Where a window's widgets are, read through the accessibility bus: the on-screen extents of
every showing widget of a window, for the tests of how suite windows are laid out.

Standard library only; the bus is read by the system's Python with the AT-SPI bindings, in a
child process, as suite_helpers does."""

import json

from suite_helpers import SYSTEM_PYTHON

# Prints the widgets of the application's window with that name as JSON: role, name,
# extents on the screen (x, y, width, height), and whether each has children.
_DUMP_EXTENTS = r"""
import json, sys
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi

def walk(accessible, depth, out):
    states = accessible.get_state_set()
    if not states.contains(Atspi.StateType.SHOWING):
        return
    component = accessible.get_component_iface()
    extents = None
    if component is not None:
        r = Atspi.Component.get_extents(component, Atspi.CoordType.SCREEN)
        extents = [r.x, r.y, r.width, r.height]
    count = accessible.get_child_count()
    out.append({"role": accessible.get_role_name(), "name": (accessible.get_name() or "").strip(),
                "extents": extents, "children": count, "depth": depth})
    if depth < 12:
        for i in range(count):
            child = accessible.get_child_at_index(i)
            if child is not None:
                walk(child, depth + 1, out)

pid, title = int(sys.argv[1]), sys.argv[2]
desktop = Atspi.get_desktop(0)
result = None
for i in range(desktop.get_child_count()):
    app = desktop.get_child_at_index(i)
    if app is None or app.get_process_id() != pid:
        continue
    for j in range(app.get_child_count()):
        window = app.get_child_at_index(j)
        if window is not None and (window.get_name() or "").strip() == title:
            result = []
            walk(window, 0, result)
            break
print(json.dumps(result))
"""

# Roles of the widgets that show something; containers and the window itself only hold them.
SHOWING_ROLES = {"label", "push button", "toggle button", "check box", "radio button", "text",
                 "entry", "password text", "icon", "image", "slider", "spin button", "table",
                 "tree table", "combo box", "drawing area", "canvas"}


def window_widgets(session, app, title):
    """The showing widgets of the application's window with that title, each a dict with its
    role, name and extents (x, y, width, height on the screen); None when there is no such
    window on the bus."""
    result = session.run([SYSTEM_PYTHON, "-c", _DUMP_EXTENTS, str(app.pid), title],
                         check=False, timeout=30, env=session.env())
    text = result.stdout.decode("utf-8", "replace").strip()
    try:
        found = json.loads(text) if text else None
    except json.JSONDecodeError:
        return None
    if found is None:
        return None
    return [w for w in found if w["role"] in SHOWING_ROLES and w["extents"]]


def overlap(a, b):
    """The area two extents share."""
    ax, ay, aw, ah = a
    bx, by, bw, bh = b
    width = min(ax + aw, bx + bw) - max(ax, bx)
    height = min(ay + ah, by + bh) - max(ay, by)
    return max(0, width) * max(0, height)


def overlapping_pairs(widgets):
    """Every pair of widgets whose extents overlap, as readable strings."""
    pairs = []
    for i, a in enumerate(widgets):
        for b in widgets[i + 1:]:
            if overlap(a["extents"], b["extents"]) > 0:
                pairs.append(f"{a['role']} {a['name']!r} {a['extents']} and "
                             f"{b['role']} {b['name']!r} {b['extents']}")
    return pairs
