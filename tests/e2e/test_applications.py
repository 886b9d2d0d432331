"""The suite in GTK 3 applications built in different ways, as a user meets them under Xvfb:
geany, whose editor (Scintilla) scrolls by its own means outside any GtkScrolledWindow;
bluefish, whose window holds a bar of snippet menus above its main menubar; gedit, which has
no menubar at all, only a primary menu in its header bar and actions with accelerators.

Each test drives the application as a user would (the X test extension for the pointer and
keys) and reads what it shows through the accessibility bus. The README's compatibility table
states what these tests hold."""

import os
import plistlib
import shutil
import unittest

from gesture_helpers import FakeInput, STORED_CONTROL, write_gesture_settings
from harness import E2ETestCase, requires_x
from suite_helpers import (SHOWING_TEXTS, SYSTEM_PYTHON, accessibility_missing, find_node,
                           install_suite, nodes, wait_for, wait_tree)

ACCESSIBILITY_MISSING = accessibility_missing()

# Messages the suite or the loader write when something went wrong inside the host.
TROUBLE = r"mirabo-loader:|Mirabo could not|exception|Caught crash|Event handler replaced"

# A stroke to the right, in steps the gesture tracking reads as "r".
RIGHT = [(15, 0)] * 10

# A snippet for the editors, and the shortcuts that fire Select All and the snippet (Control
# + Alt + J, Control + Alt + K), as a user would define them in the suite's editors.
SNIPPET = "snippet from Mirabo: café ✓"

# The showing text of a process through the accessibility bus: the largest showing text
# object's first visible line (the first line whose start lies at or below the object's top
# edge, found from the characters' extents, which every text widget answers, also for lines
# scrolled away), its length and its selection, as "first length start end" ("none" without
# one).
_TEXT_STATE = SHOWING_TEXTS + r"""
best = None
for text in showing_texts(int(sys.argv[1]), 24):
    iface = text.get_text_iface()
    length = Atspi.Text.get_character_count(iface)
    if best is None or length > best[1]:
        best = (text, length)
if best is None:
    print("none")
    sys.exit(0)
text, length = best
iface = text.get_text_iface()
box = text.get_component_iface().get_extents(Atspi.CoordType.SCREEN)
content = Atspi.Text.get_text(iface, 0, length)
starts = [0] + [i + 1 for i, c in enumerate(content) if c == "\n" and i + 1 < length]

def below_top(line):
    extents = Atspi.Text.get_character_extents(iface, starts[line], Atspi.CoordType.SCREEN)
    return extents.y + extents.height // 2 >= box.y

low, high = 0, len(starts)
while low < high:
    middle = (low + high) // 2
    if below_top(middle):
        high = middle
    else:
        low = middle + 1
first = low
start, end = 0, 0
if Atspi.Text.get_n_selections(iface) > 0:
    selection = Atspi.Text.get_selection(iface, 0)
    start, end = selection.start_offset, selection.end_offset
print(first, length, start, end)
"""


def text_state(session, app):
    """(first visible line, length, selection start, selection end) of the application's
    largest showing text, or None."""
    result = session.run([SYSTEM_PYTHON, "-c", _TEXT_STATE, str(app.pid)], check=False,
                         timeout=30, env=session.env())
    fields = result.stdout.decode().split()
    if len(fields) != 4:
        return None
    try:
        return tuple(int(f) for f in fields)
    except ValueError:
        return None


def write_document(home, lines=600):
    path = os.path.join(home, "document.txt")
    with open(path, "w", encoding="utf-8") as file:
        file.write("".join(f"line {i} of the document\n" for i in range(lines)))
    return path


def write_scroll_slot(home):
    """Adds a vertical-scroll slot (slot 2) on Control + the left button to the preferences
    the gesture settings wrote."""
    path = os.path.join(home, "Library", "Application Support", "Mirabo", "MiraboDefaults.plist")
    with open(path, "rb") as file:
        prefs = plistlib.load(file)
    prefs.update({"modifiers2": STORED_CONTROL, "mouseButton2": 0, "isEnabled2": True})
    with open(path, "wb") as file:
        plistlib.dump(prefs, file)


def selected_all(state):
    return state[1] > 0 and (state[2], state[3]) == (0, state[1])


def write_definitions(home, process, component, definitions):
    """The application's own definitions of a component: (path, trigger, selector)."""
    folder = os.path.join(home, "Library", "Application Support", "Mirabo")
    os.makedirs(folder, exist_ok=True)
    entries = [{"Path": p, "Trigger": t, "Selector": s, "isGlobal": False}
               for p, t, s in definitions]
    with open(os.path.join(folder, f"{process}{component}.plist"), "wb") as file:
        plistlib.dump(entries, file)


def menu_titles(menu):
    return [c["name"] for c in menu["children"] if c["role"] != "separator"]


def main_bar(tree):
    """The menubar whose menus include "Edit": the main one, whatever other bars show."""
    for bar in nodes(tree):
        if bar["role"] == "menu bar":
            menus = [c for c in bar["children"] if c["role"] == "menu"]
            if "Edit" in [m["name"] for m in menus]:
                return menus
    return None


def mirabo_in_main_bar(tree):
    """Whether the main menubar's first menu has the "Mirabo" submenu: the suite started."""
    menus = main_bar(tree)
    return menus is not None and "Mirabo" in menu_titles(menus[0])


def installed(tool):
    return shutil.which(tool) is not None


@requires_x
@unittest.skipIf(ACCESSIBILITY_MISSING is not None, str(ACCESSIBILITY_MISSING))
class ApplicationsTest(E2ETestCase):
    def start(self, session, argv, window_pattern, definitions, started):
        install_suite(session.home)
        write_gesture_settings(session.home, definitions)
        write_scroll_slot(session.home)
        app = session.start(argv, name=os.path.basename(argv[0]), modules=[self.loader()],
                            extra_env={"NO_AT_BRIDGE": "0"})
        window = session.wait_window(window_pattern, app)
        tree = wait_tree(session, app, started)
        if tree is None:
            session.capture("suite-not-started")
            self.fail(f"the suite did not show itself in {argv[0]}")
        session.focus(window)
        return app, window, tree

    def pointer(self, session):
        text = session.run(["xdotool", "getmouselocation", "--shell"]).stdout.decode()
        values = dict(line.split("=", 1) for line in text.split() if "=" in line)
        return int(values["X"]), int(values["Y"])

    def wait_state(self, session, app, predicate, timeout=15.0):
        found = {}

        def check():
            state = text_state(session, app)
            if state is not None and predicate(state):
                found["state"] = state
                return True
            return False

        wait_for(check, timeout, interval=0.2)
        return found.get("state")

    def gesture_fires(self, session, app, fake, point, predicate):
        """A stroke to the right from the point, released; answers the text state once the
        predicate holds, or None."""
        fake.move(*point)
        fake.button(3, True)
        fake.stroke(point, RIGHT)
        fake.button(3, False)
        return self.wait_state(session, app, predicate)

    def assertQuiet(self, app):
        self.assertEqual(app.stderr.matching(TROUBLE), [])
        self.assertAlive(app)

    def scrolls(self, session, app, fake, point):
        """Control + the left button held over the point, then 30 units of downward movement:
        answers whether the first visible line moved on while the pointer stayed put."""
        fake.move(*point)
        before = self.wait_state(session, app, lambda s: s[0] >= 0)
        self.assertIsNotNone(before, "the first visible line cannot be read")
        fake.key("Control_L", True)
        fake.button(1, True)
        try:
            # The moment the suite holds the pointer is seen by nudging it one unit at a time.
            held = wait_for(lambda: self.frozen(session, fake), 10.0, interval=0.05)
            self.assertTrue(held, "the pointer was never held")
            still = self.pointer(session)
            for _ in range(3):
                fake.move_relative(0, 10)
            after = self.wait_state(session, app, lambda s: s[0] > before[0])
            self.assertEqual(self.pointer(session), still, "the pointer moved while scrolling")
        finally:
            fake.button(1, False)
            fake.key("Control_L", False)
        if after is None:
            session.capture("not-scrolled")
        return after is not None

    def frozen(self, session, fake):
        """Whether a one-unit move leaves the pointer where it is."""
        before = self.pointer(session)
        fake.move_relative(0, 1)
        return self.pointer(session) == before

    def selects_all_by_gesture(self, session, app, fake, point):
        """A stroke to the right (the definitions give it Select All): answers whether the
        whole text got selected."""
        state = self.gesture_fires(session, app, fake, point, selected_all)
        if state is None:
            session.capture("no-select-all")
        return state is not None

    def deselect(self, session, app, fake, point):
        """A click into the text: the selection goes."""
        fake.move(*point)
        fake.button(1, True)
        fake.button(1, False)
        self.assertIsNotNone(self.wait_state(session, app, lambda s: s[2] == s[3]),
                             "a click left the selection")

    def write_keys_and_snippet(self, home, process, menu):
        """Definitions for a host whose suite submenu is in the menu of that title."""
        write_definitions(home, process, "TextSnippets", [(SNIPPET, "Greeting", "")])
        write_definitions(home, process, "Shortcuts", [
            ("Edit/Select All", "3j", ""),
            (f"{menu}/Mirabo/Text Snippets/Greeting", "3k", "")])

    def shortcut_and_snippet(self, session, app, window, fake, point):
        """Control + Alt + J selects all; after a click, Control + Alt + K puts the snippet
        into the editor."""
        self.deselect(session, app, fake, point)
        session.focus(window)
        session.key("ctrl+alt+j")
        self.assertIsNotNone(self.wait_state(session, app, selected_all),
                             "the shortcut did not select all")
        self.deselect(session, app, fake, point)
        session.focus(window)
        session.key("ctrl+alt+k")
        def editor_texts(tree):
            return [n.get("text") or "" for n in nodes(tree) if n["role"] == "text"]

        arrived = wait_tree(session, app,
                            lambda tree: any(SNIPPET in text for text in editor_texts(tree)))
        if arrived is None:
            session.capture("no-snippet")
        self.assertIsNotNone(arrived, "the snippet did not arrive in the editor")
        # Once, into the document (600 lines and the snippet's one).
        document = max(editor_texts(arrived), key=len)
        self.assertEqual(document.count(SNIPPET), 1)
        self.assertTrue(document.startswith("line 0 of the document\n"))

    def middle(self, session, window):
        x, y, width, height = session.geometry(window)
        return (x + width // 2, y + height // 2)

    @unittest.skipUnless(installed("geany"), "geany is not installed")
    def test_geany_scrolls_its_own_editor(self):
        """Scintilla is in no GtkScrolledWindow: it gets the wheel's events."""
        with self.session(dbus=True) as session, FakeInput(session.display) as fake:
            document = write_document(session.home)

            self.write_keys_and_snippet(session.home, "geany", "File")
            app, window, _ = self.start(
                session, ["geany", "--no-msgwin", "--no-session", "--new-instance", document],
                r"document\.txt", [("r", "Edit/Select All")], mirabo_in_main_bar)
            point = self.middle(session, window)
            self.assertTrue(self.scrolls(session, app, fake, point), "the editor did not scroll")
            self.assertTrue(self.selects_all_by_gesture(session, app, fake, point))
            self.shortcut_and_snippet(session, app, window, fake, point)
            self.assertQuiet(app)

    @unittest.skipUnless(installed("bluefish"), "bluefish is not installed")
    def test_bluefish_main_menubar_among_two(self):
        """A bar of snippet menus sits above the main menubar: the main one gets the submenu."""
        with self.session(dbus=True) as session, FakeInput(session.display) as fake:
            document = write_document(session.home)

            self.write_keys_and_snippet(session.home, "bluefish", "File")
            app, window, tree = self.start(session, ["bluefish", document], r"document\.txt",
                                           [("r", "Edit/Select All")], mirabo_in_main_bar)
            menus = main_bar(tree)
            self.assertEqual(menus[0]["name"], "File")
            bars = [n for n in nodes(tree) if n["role"] == "menu bar"]
            self.assertGreater(len(bars), 1, "bluefish showed one menubar only")
            # No other bar got the suite's submenu.
            self.assertEqual([n for n in nodes(tree) if n["name"] == "Mirabo"
                              and n["role"] == "menu"], [find_node(menus[0], "menu", "Mirabo")])
            point = self.middle(session, window)
            self.assertTrue(self.scrolls(session, app, fake, point), "the text did not scroll")
            self.assertTrue(self.selects_all_by_gesture(session, app, fake, point))
            self.shortcut_and_snippet(session, app, window, fake, point)
            self.assertQuiet(app)

    @unittest.skipUnless(installed("gedit"), "gedit is not installed")
    def test_gedit_primary_menu_and_actions(self):
        """No menubar: the primary menu holds the submenu, the actions menu Select All."""
        with self.session(dbus=True) as session, FakeInput(session.display) as fake:
            document = write_document(session.home)

            def started(tree):
                return find_node(tree, name="Mirabo") is not None

            def showing(tree, name):
                return any(n["name"] == name and n["showing"] for n in nodes(tree))

            write_definitions(session.home, "gedit", "Shortcuts", [
                ("Actions/Select All", "3j", ""),
                # Found by its action, whatever the application menu's title.
                ("Mirabo/Mnemonic Panel\u2026", "3m", "showMnemonicPanel:")])
            write_definitions(session.home, "gedit", "Mnemonics", [("Actions/Select All", "sa", "")])
            app, window, _ = self.start(
                session, ["gedit", "--standalone", document], r"document\.txt",
                [("r", "Actions/Select All")], started)
            # F10 opens the primary menu, which shows the submenu among its own rows.
            session.key("F10")
            opened = wait_tree(session, app, lambda t: showing(t, "Preferences"))
            self.assertIsNotNone(opened, "F10 did not open the primary menu")
            self.assertTrue(showing(opened, "Mirabo"), "no Mirabo in the primary menu")
            session.key("Escape")
            self.assertIsNotNone(wait_tree(session, app, lambda t: not showing(t, "Preferences")))
            point = self.middle(session, window)
            self.assertTrue(self.scrolls(session, app, fake, point), "the text did not scroll")

            # A shortcut defined for the action fires it: Control + Alt + J selects all.
            session.focus(window)
            session.key("ctrl+alt+j")
            self.assertIsNotNone(self.wait_state(session, app, selected_all),
                                 "the shortcut did not select all")
            # A click puts the cursor back; the mnemonic "sa" selects all again.
            self.deselect(session, app, fake, point)
            session.key("ctrl+alt+m")
            panel = session.wait_window("^Mnemonic$", app)
            session.focus(panel)
            session.key("s", "a")
            self.assertIsNotNone(self.wait_state(session, app, selected_all),
                                 "the mnemonic did not select all")
            # And so does the gesture.
            session.focus(window)
            self.deselect(session, app, fake, point)
            self.assertTrue(self.selects_all_by_gesture(session, app, fake, point))
            # The popover built the suite's pages once: it never complained of pages again.
            self.assertEqual(app.stderr.matching(r"Duplicate child name in GtkStack"), [])
            self.assertQuiet(app)


if __name__ == "__main__":
    unittest.main()
