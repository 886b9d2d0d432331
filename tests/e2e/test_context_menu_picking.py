"""Picking an item of a view's context menu for a gesture, as a user does: with
the gesture editor open and its one new row selected, the user opens the document's context
menu and chooses Select All there. The editor takes the choice (the document's text is not
selected), the row shows "Context Menu: Select All" (read on the accessibility bus), and OK
stores it. A gesture given to that definition then selects the document's text: the
context menu's item fires in the text view under the stroke, with no menu left on the screen,
and the document's context menu still has its items afterwards.

The pointer and keys are driven through the X test extension and xdotool."""

import json
import os
import plistlib
import time
import unittest

from editor_helpers import cells, click, definitions, find, table_rows, wait_widgets
from gesture_helpers import FakeInput, SETTINGS, visible_popups, write_gesture_settings
from harness import E2ETestCase, requires_x
from suite_helpers import (SYSTEM_PYTHON, accessibility_missing, find_node, install_suite,
                           menubar_menus, wait_tree, wait_value)
from test_editors import EditorWindows
from test_keys import TROUBLE, process_name

ACCESSIBILITY_MISSING = accessibility_missing()
EDITOR = "Define Gestures"
PICKED = "Context Menu: Select All"
RIGHT = [(15, 0)] * 10

# The showing menu items of the application's popup menus (windows without a name, which is
# where the accessibility bus puts them), with their extents on the screen.
_POPUP_ITEMS = r"""
import json, sys
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi

def walk(accessible, depth, out):
    if not accessible.get_state_set().contains(Atspi.StateType.SHOWING):
        return
    if accessible.get_role_name() == "menu item":
        r = Atspi.Component.get_extents(accessible.get_component_iface(), Atspi.CoordType.SCREEN)
        out.append({"name": (accessible.get_name() or "").strip(),
                    "extents": [r.x, r.y, r.width, r.height]})
    if depth < 8:
        for i in range(accessible.get_child_count()):
            child = accessible.get_child_at_index(i)
            if child is not None:
                walk(child, depth + 1, out)

pid = int(sys.argv[1])
desktop = Atspi.get_desktop(0)
out = []
for i in range(desktop.get_child_count()):
    app = desktop.get_child_at_index(i)
    if app is None or app.get_process_id() != pid:
        continue
    for j in range(app.get_child_count()):
        window = app.get_child_at_index(j)
        if window is not None and not (window.get_name() or "").strip():
            walk(window, 0, out)
print(json.dumps(out))
"""


def popup_items(session, app):
    result = session.run([SYSTEM_PYTHON, "-c", _POPUP_ITEMS, str(app.pid)], check=False,
                         timeout=30, env=session.env())
    try:
        return json.loads(result.stdout.decode("utf-8", "replace").strip() or "[]")
    except json.JSONDecodeError:
        return []


def document_text(session, app):
    tree = wait_tree(session, app, lambda t: find_node(t, role="text") is not None)
    node = find_node(tree, role="text") if tree else None
    return None if node is None else node.get("text")


def suite_started(tree):
    menus = menubar_menus(tree)
    return bool(menus) and "Mirabo" in [c["name"] for c in menus[0]["children"]]


@requires_x
@unittest.skipIf(ACCESSIBILITY_MISSING is not None, str(ACCESSIBILITY_MISSING))
class ContextMenuPickingTest(EditorWindows, E2ETestCase):

    def start(self, session, argv, pattern):
        app = self.start_host(session, argv, process_name(argv[0]))
        window = session.wait_window(pattern, app)
        if wait_tree(session, app, suite_started) is None:
            session.capture("suite-not-started")
            self.fail("the suite did not start in the host")
        session.focus(window)
        session.key("ctrl+a")  # the document's own text, if any, goes
        session.run(["xdotool", "type", "--delay", "40", "alpha beta"])
        self.assertIsNotNone(wait_value(lambda: document_text(session, app),
                                        lambda t: t == "alpha beta", 10),
                             "the typed text did not reach the document")
        return app, window

    def choose_in_context_menu(self, session, app, window, title):
        """Opens the document's context menu with the keyboard and clicks the item."""
        session.focus(window)
        session.key("shift+F10")
        items = wait_value(lambda: popup_items(session, app),
                           lambda found: any(i["name"] == title for i in found), 10)
        self.assertIsNotNone(items, "the document's context menu did not open")
        item = next(i for i in items if i["name"] == title)
        x, y, width, height = item["extents"]
        session.click(x + width // 2, y + height // 2)
        time.sleep(0.3)

    def test_mousepad(self):
        self.pick_then_fire(["mousepad"], "Mousepad$")

    def test_sample_host(self):
        self.pick_then_fire([self.sample_host()], "^Sample Host$")

    def pick_then_fire(self, argv, pattern):
        process = process_name(argv[0])
        with self.session(dbus=True) as session:
            install_suite(session.home)
            write_gesture_settings(session.home, [])

            app, window = self.start(session, argv, pattern)
            editor, widgets = self.open_window(session, app, window, "Gestures…", EDITOR)
            self.assertEqual(table_rows(widgets), [])
            click(session, find(widgets, "push button", "Add"))
            widgets = wait_widgets(session, app, EDITOR, lambda w: len(table_rows(w)) == 1)
            self.assertIsNotNone(widgets, "Add made no row")
            # The row's figure cell selects it (one click; two would start learning).
            click(session, table_rows(widgets)[0][-1])

            self.choose_in_context_menu(session, app, window, "Select All")
            widgets = wait_widgets(session, app, EDITOR, lambda w: PICKED in cells(w))
            self.assertIsNotNone(widgets, "the choice did not reach the row")
            self.assertEqual(visible_popups(session), [])
            # Taken, not performed: the text is not selected, so typing adds to it.
            session.focus(window)
            session.run(["xdotool", "type", "--delay", "40", "!"])
            self.assertIsNotNone(wait_value(lambda: document_text(session, app),
                                            lambda t: t == "alpha beta!", 10),
                                 "the host's Select All fired although the editor took it")

            # A choice in the menubar still fires with the row selected; the row keeps its item.
            self.choose(session, app, window, "Select All")
            time.sleep(0.3)
            session.run(["xdotool", "type", "--delay", "40", "?"])
            self.assertIsNotNone(wait_value(lambda: document_text(session, app),
                                            lambda t: t == "?", 10),
                                 "the menubar's Select All did not fire with a row selected")
            widgets = wait_widgets(session, app, EDITOR, lambda w: PICKED in cells(w))
            self.assertIsNotNone(widgets, "the menubar's choice changed the row")

            session.focus(editor)
            click(session, find(widgets, "push button", "OK"))
            stored = definitions(session.home, process, "Gestures")
            self.assertEqual([path for _, path, _ in stored], [PICKED])
            self.assertEqual(app.stderr.matching(TROUBLE), [])
            self.assertAlive(app)
            app.stop()

            # The firing half: the stored definition gets a stroke to the right, and the host
            # starts again with it.
            path = os.path.join(session.home, *SETTINGS, f"{process}Gestures.plist")
            with open(path, "rb") as file:
                entries = plistlib.load(file)
            self.assertEqual([e["Path"] for e in entries], [PICKED])
            entries[0]["Trigger"] = "r"
            with open(path, "wb") as file:
                plistlib.dump(entries, file)

            app, window = self.start(session, argv, pattern)
            x, y, width, height = session.geometry(window)
            start = (x + width // 3, y + height // 2)
            with FakeInput(session.display) as fake:
                fake.move(*start)
                time.sleep(0.05)
                fake.button(3, True)
                time.sleep(0.05)
                fake.stroke(start, RIGHT)
                time.sleep(0.05)
                fake.button(3, False)
            time.sleep(0.5)
            self.assertEqual(visible_popups(session), [])
            # All of the text is selected: a typed character replaces it.
            session.focus(window)
            session.run(["xdotool", "type", "x"])
            if wait_value(lambda: document_text(session, app), lambda t: t == "x", 10) is None:
                session.capture("text-not-selected")
                self.fail("the gesture did not fire the context menu's Select All "
                          f"(the document holds {document_text(session, app)!r})")
            # The host's own context menu is whole again after the suite read it.
            session.focus(window)
            session.key("shift+F10")
            self.assertIsNotNone(
                wait_value(lambda: popup_items(session, app),
                           lambda found: any(i["name"] == "Select All" for i in found), 10),
                "the document's context menu lost its items")
            session.key("Escape")
            self.assertEqual(app.stderr.matching(TROUBLE), [])
            self.assertAlive(app)


if __name__ == "__main__":
    unittest.main()
