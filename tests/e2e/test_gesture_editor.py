"""The gesture editor in real GTK3 applications, used as a user would: opened from the Mirabo
menu, a row added, its figure double-clicked so that the "Enter Gesture" window asks for a
gesture, a stroke drawn with the gesture button, the row's item picked in its menu selector,
OK; the same stroke in the document then fires the item. Beside the editor the preview pane
shows the figure of the selected row and follows the editor when it moves.

Pointer strokes go through the X test extension; keys and clicks through xdotool; the
editor's cells and the document's text are read through the accessibility bus, the preview
pane's pixels through ImageMagick."""

import unittest

from editor_helpers import (click, definitions, find, picker_keys, row_with, table_rows,
                            wait_widgets, window_shown)
from gesture_helpers import FakeInput, visible_popups, write_gesture_settings
from harness import E2ETestCase, requires_x
from suite_helpers import (accessibility_missing, install_suite, menubar_menus, wait_for,
                           wait_tree, window_pixels)
from test_editors import EditorWindows
from test_keys import TROUBLE, process_name, text_of, write_definitions

ACCESSIBILITY_MISSING = accessibility_missing()
TITLE = "Define Gestures"
RIGHT_THEN_DOWN = [(15, 0)] * 10 + [(0, 15)] * 10  # X counts y downward
KEPT = "Edit/Copy"  # a definition the host starts with, whose figure ("u") the pane shows


def dark_pixels(session, window):
    """How many pixels of the window are nearly black: the strokes of a figure."""
    data = window_pixels(session, window)
    return sum(1 for i in range(0, len(data) - 2, 3)
               if data[i] < 90 and data[i + 1] < 90 and data[i + 2] < 90)


def overlaps(a, b):
    ax, ay, aw, ah = a
    bx, by, bw, bh = b
    return ax < bx + bw and bx < ax + aw and ay < by + bh and by < ay + ah


@requires_x
@unittest.skipIf(ACCESSIBILITY_MISSING is not None, str(ACCESSIBILITY_MISSING))
class GestureEditorTest(EditorWindows, E2ETestCase):

    def stroke(self, fake, start):
        """The gesture button (the right one) held along right-then-down, then let go."""
        fake.move(*start)
        fake.button(3, True)
        fake.stroke(start, RIGHT_THEN_DOWN)
        fake.button(3, False)

    def check_preview(self, session, app, editor, pane):
        """The pane hangs at the editor's right edge, tops level, without covering it."""
        placed = {}

        def beside():
            e = session.geometry(editor)
            p = session.geometry(pane)
            placed.update(editor=e, pane=p)
            return p[0] == e[0] + e[2] and p[1] == e[1] and not overlaps(e, p)
        if not wait_for(beside, 10):
            session.capture("pane-placement")
            self.fail(f"the preview pane is not beside the editor: {placed}")

    def learn_and_use(self, argv, name, window_pattern, fired):
        """fired(session, app, window, fake, start) checks that the stroke selected all."""
        with self.session(dbus=True) as session, FakeInput(session.display) as fake:
            install_suite(session.home)
            write_gesture_settings(session.home, [])
            process = process_name(argv[0])
            write_definitions(session.home, process, "Gestures", [(KEPT, "u", "")])
            app = self.start_host(session, argv, name)
            window = session.wait_window(window_pattern, app)
            menus = menubar_menus(wait_tree(session, app, lambda t: menubar_menus(t)))

            editor, widgets = self.open_window(session, app, window, "Gestures\u2026", TITLE)
            pane = session.wait_window("^Gesture$", app)
            self.check_preview(session, app, editor, pane)

            # The pane shows the figure of the one selected row, and nothing without one.
            empty = dark_pixels(session, pane)
            click(session, row_with(widgets, KEPT)[-1])
            kept = wait_for(lambda: max(0, dark_pixels(session, pane) - empty - 40), 10)
            if not kept:
                session.capture("pane-empty")
                self.fail("the preview pane shows no figure for the selected row")
            kept += empty + 40

            # Add; the new row's figure double-clicked asks for the gesture in a window.
            click(session, find(widgets, "push button", "Add"))
            widgets = wait_widgets(session, app, TITLE, lambda w: len(table_rows(w)) == 2)
            self.assertIsNotNone(widgets, "Add made no row")
            new = next(row for row in table_rows(widgets) if all(c["name"] != KEPT for c in row))
            click(session, new[-1], count=2)
            panel = session.wait_window("^Enter Gesture$", app)
            x, y, _, _ = session.geometry(panel)
            self.stroke(fake, (x + 20, y + 20))
            if not wait_for(lambda: not window_shown(session, "^Enter Gesture$"), 10):
                session.capture("still-learning")
                self.fail("the gesture window stayed after the stroke")

            # The item picked in the row's menu selector (a copy of the host's menus).
            click(session, new[1])
            self.assertTrue(wait_for(lambda: visible_popups(session), 10),
                            "the menu selector did not open")
            session.key(*picker_keys(menus, ["Edit", "Select All"]))
            widgets = wait_widgets(session, app, TITLE,
                                   lambda w: row_with(w, "Edit/Select All") is not None)
            if widgets is None:
                session.capture("pick")
            self.assertIsNotNone(widgets, "the pick did not reach the row")

            # The learnt figure shows in the pane while its row is selected; the pane
            # follows the editor when it moves.
            click(session, row_with(widgets, KEPT)[-1])
            self.assertTrue(wait_for(lambda: dark_pixels(session, pane) == kept, 10),
                            "the pane does not show the kept row's figure again")
            click(session, row_with(widgets, "Edit/Select All")[-1])
            self.assertTrue(wait_for(lambda: dark_pixels(session, pane) > kept + 40, 10),
                            "the pane did not show the learnt figure (longer than the kept "
                            "one) when its row was selected")
            session.run(["xdotool", "windowmove", "--sync", editor, "40", "60"])
            self.check_preview(session, app, editor, pane)

            ex, ey, ew, eh = session.geometry(editor)
            widgets = wait_widgets(session, app, TITLE, lambda w: overlaps(
                find(w, "push button", "OK")["extents"], (ex, ey, ew, eh)))
            click(session, find(widgets, "push button", "OK"))
            saved = [(KEPT, "u"), ("Edit/Select All", "rd")]
            self.assertTrue(wait_for(lambda: sorted((p, t) for t, p, _ in definitions(
                session.home, process, "Gestures")) == saved, 10),
                definitions(session.home, process, "Gestures"))
            self.assertTrue(wait_for(lambda: not window_shown(session, "^Gesture$"), 10),
                            "the pane stayed after the editor closed")

            # The same stroke over the document selects all.
            session.focus(window)
            x, y, width, height = session.geometry(window)
            fired(session, app, window, fake, (x + width // 3, y + height // 2))
            self.assertEqual(app.stderr.matching(TROUBLE), [])
            self.assertAlive(app)

    def test_sample_host(self):
        def fired(session, app, window, fake, start):
            mark = app.mark("stdout")
            self.stroke(fake, start)
            app.expect("stdout", r"^ACTION Edit/Select All$", start=mark)
        self.learn_and_use([self.sample_host()], "sample-host", "^Sample Host$", fired)

    def test_mousepad(self):
        def fired(session, app, window, fake, start):
            session.key("h", "e", "l", "l", "o")
            self.assertIsNotNone(wait_tree(session, app, lambda t: text_of(t) == "hello"),
                                 "mousepad takes no typing")
            self.stroke(fake, start)
            # Everything selected: a typed character replaces it all.
            session.focus(window)
            session.key("Z")
            if wait_tree(session, app, lambda t: text_of(t) == "Z") is None:
                session.capture("not-selected")
                self.fail("the stroke did not select the text")
        self.learn_and_use(["mousepad"], "mousepad", "Mousepad$", fired)


if __name__ == "__main__":
    unittest.main()
