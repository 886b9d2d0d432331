"""Mouse gestures in real GTK3 applications: the suite, installed in the test home with two
gesture slots (the right button alone, and Control + Alt without a button), fires the menu
item defined for a stroke once the button is released; a click without movement, or a press
held still past the time-out, still reaches the application, whose context menu opens. The
feedback drawing shows during a stroke and goes away after it, and a gesture over an inactive
window makes that window key when the preferences ask for it. Pointer motion with no button
held still reaches the host: an open menu follows the pointer.

The pointer and keys are driven through the X test extension; the sample host reports the
menu items it performs and the button events its text view receives."""

import time
import unittest

from gesture_helpers import FakeInput, visible_popups, write_gesture_settings
from harness import E2ETestCase, requires_x
from suite_helpers import (accessibility_missing, find_node, install_suite, menubar_menus, nodes,
                           wait_for, wait_tree)

ACCESSIBILITY_MISSING = accessibility_missing()

# Messages the suite or the loader write when something went wrong inside the host.
TROUBLE = r"mirabo-loader:|Mirabo could not|exception|Caught crash|Event handler replaced"

DEFINITIONS = [("r", "Edit/Copy"), ("u", "Edit/Paste"), ("l", "Edit/Select All")]

RIGHT = [(15, 0)] * 10
UP = [(0, -15)] * 10  # X counts y downward: this is up on the screen
LEFT = [(-15, 0)] * 10


def suite_started(tree):
    menus = menubar_menus(tree)
    return bool(menus) and "Mirabo" in [c["name"] for c in menus[0]["children"]]


@requires_x
@unittest.skipIf(ACCESSIBILITY_MISSING is not None, str(ACCESSIBILITY_MISSING))
class GesturesTest(E2ETestCase):
    def start(self, session, argv, window_pattern, definitions, draws_feedback=False,
              makes_key=False):
        install_suite(session.home)
        write_gesture_settings(session.home, definitions, draws_feedback=draws_feedback,
                               makes_key=makes_key)
        app = session.start(argv, name=argv[0].rsplit("/", 1)[-1], modules=[self.loader()],
                            extra_env={"NO_AT_BRIDGE": "0"})
        window = session.wait_window(window_pattern, app)
        if wait_tree(session, app, suite_started) is None:
            session.capture("suite-not-started")
            self.fail("the suite did not start in the host")
        x, y, width, height = session.geometry(window)
        # The middle of the window: the text view in both hosts.
        return app, window, (x + width // 3, y + height // 2)

    def gesture(self, fake, start, steps, button=3):
        fake.move(*start)
        time.sleep(0.05)
        fake.button(button, True)
        time.sleep(0.05)
        fake.stroke(start, steps)
        time.sleep(0.05)

    def close_popup(self, session, fake):
        fake.key("Escape", True)
        fake.key("Escape", False)
        wait_for(lambda: not visible_popups(session, None), 5.0)

    def assertQuiet(self, app):
        self.assertEqual(app.stderr.matching(TROUBLE), [])
        self.assertAlive(app)

    def test_sample_host(self):
        with self.session(dbus=True) as session, FakeInput(session.display) as fake:
            app, window, start = self.start(
                session, [self.sample_host(), "--report-input"], "^Sample Host$", DEFINITIONS)
            session.focus(window)

            # A stroke to the right fires Edit/Copy once, after the release; the press is the
            # suite's, only the release reaches the text view.
            for steps, path in ((RIGHT, "Edit/Copy"), (UP, "Edit/Paste")):
                with self.subTest(path=path):
                    mark = app.mark("stdout")
                    self.gesture(fake, start, steps)
                    self.assertIsNone(app.stdout.wait_for(r"^ACTION ", 0.3, mark),
                                      "an item fired before the release")
                    fake.button(3, False)
                    app.expect("stdout", rf"^ACTION {path}$", start=mark)
                    app.expect("stdout", r"^BUTTON release 3$", start=mark)
                    time.sleep(0.5)
                    lines = app.stdout.lines()[mark:]
                    self.assertEqual([l for l in lines if l.startswith("ACTION")],
                                     [f"ACTION {path}"])
                    self.assertNotIn("BUTTON press 3", lines)

            # A right click without movement is the host's: its context menu opens.
            with self.subTest(case="click"):
                mark = app.mark("stdout")
                fake.move(*start)
                fake.button(3, True)
                fake.button(3, False)
                app.expect("stdout", r"^BUTTON press 3$", start=mark)
                self.assertTrue(wait_for(lambda: visible_popups(session, app), 5.0),
                                "no context menu after a right click")
                self.close_popup(session, fake)
                self.assertEqual(app.stdout.matching(r"^ACTION ")[-1:], ["ACTION Edit/Paste"])

            # Held still past the time-out, the press goes to the host before the release.
            with self.subTest(case="time-out"):
                mark = app.mark("stdout")
                self.gesture(fake, start, [(5, 0)])
                app.expect("stdout", r"^BUTTON press 3$", timeout=3.0, start=mark)
                self.assertTrue(wait_for(lambda: visible_popups(session, app), 5.0),
                                "no context menu while the button is held")
                fake.button(3, False)
                self.close_popup(session, fake)
                self.assertEqual(app.stdout.matching(r"^ACTION ")[-1:], ["ACTION Edit/Paste"])

            # Control + Alt alone: moving left and letting go of Alt fires Edit/Select All.
            with self.subTest(case="modifiers"):
                session.focus(window)
                mark = app.mark("stdout")
                fake.move(*start)
                fake.key("Control_L", True)
                fake.key("Alt_L", True)
                time.sleep(0.05)
                fake.stroke(start, LEFT)
                time.sleep(0.05)
                self.assertIsNone(app.stdout.wait_for(r"^ACTION ", 0.3, mark))
                fake.key("Alt_L", False)
                fake.key("Control_L", False)
                app.expect("stdout", r"^ACTION Edit/Select All$", start=mark)

            self.assertQuiet(app)

    def test_feedback_drawing(self):
        with self.session(dbus=True) as session, FakeInput(session.display) as fake:
            app, window, start = self.start(session, [self.sample_host()], "^Sample Host$",
                                            DEFINITIONS, draws_feedback=True)
            session.focus(window)
            self.assertEqual(visible_popups(session), [])
            mark = app.mark("stdout")
            self.gesture(fake, start, RIGHT)
            # The path is drawn above the host's window while the button is held ...
            self.assertTrue(wait_for(lambda: visible_popups(session), 3.0),
                            "no feedback window during the gesture")
            fake.button(3, False)
            app.expect("stdout", r"^ACTION Edit/Copy$", start=mark)
            # ... and fades away after the release.
            self.assertTrue(wait_for(lambda: not visible_popups(session), 3.0),
                            "the feedback window stayed")
            self.assertQuiet(app)

    def test_gesture_makes_the_window_under_it_key(self):
        # With the option on, a gesture over an inactive window gives that window the focus
        # before its item fires; with it off, the focus stays. There is no window manager, so
        # only the application itself moves the focus.
        for makes_key in (True, False):
            with self.subTest(makes_key=makes_key), self.session(dbus=True) as session, \
                    FakeInput(session.display) as fake:
                app, first, _ = self.start(session, [self.sample_host(), "--windows", "2"],
                                           "^Sample Host$", DEFINITIONS, makes_key=makes_key)
                second = session.wait_window("^Sample Host 2$", app)
                session.run(["xdotool", "windowmove", "--sync", second, "660", "100"])
                session.focus(first)
                x, y, width, height = session.geometry(second)
                mark = app.mark("stdout")
                self.gesture(fake, (x + width // 3, y + height // 2), RIGHT)
                fake.button(3, False)
                app.expect("stdout", r"^ACTION Edit/Copy$", start=mark)
                focused = session.run(["xdotool", "getwindowfocus"]).stdout.decode().strip()
                self.assertEqual(focused, second if makes_key else first)
                self.assertQuiet(app)

    def test_context_menu_item(self):
        # A definition naming an item of a context menu fires that item of the menu GTK builds
        # for the view under the stroke's start, and leaves no menu on the screen or holding
        # the input. The sample host reports the items of its text view's menu as they fire.
        definitions = [("r", "Context Menu: Select All"), ("l", "Context Menu: No Such Item"),
                       ("u", "Edit/Paste")]
        with self.session(dbus=True) as session, FakeInput(session.display) as fake:
            app, window, start = self.start(session, [self.sample_host()], "^Sample Host$",
                                            definitions)
            session.focus(window)
            mark = app.mark("stdout")
            self.gesture(fake, start, RIGHT)
            fake.button(3, False)
            app.expect("stdout", r"^ACTION Context Menu/Select All$", start=mark)
            self.assertEqual(visible_popups(session), [])

            # The whole text was selected: a typed character replaces all of it.
            fake.key("x", True)
            fake.key("x", False)
            if wait_tree(session, app, lambda tree: (find_node(tree, role="text") or {}).get(
                    "text") == "x") is None:
                session.capture("text-not-selected")
                self.fail("the text view's Select All did not select the text")

            # An item that the menu does not hold fires nothing; the next gesture still works.
            mark = app.mark("stdout")
            self.gesture(fake, start, LEFT)
            fake.button(3, False)
            self.gesture(fake, start, UP)
            fake.button(3, False)
            app.expect("stdout", r"^ACTION Edit/Paste$", start=mark)
            self.assertEqual(app.stdout.matching(r"^ACTION ")[-2:],
                             ["ACTION Context Menu/Select All", "ACTION Edit/Paste"])
            self.assertEqual(visible_popups(session), [])
            self.assertQuiet(app)

    def test_context_menu_item_of_an_entry(self):
        # An entry's context menu is served as a text view's is: a definition naming one of
        # its items fires that item for the entry under the stroke's start.
        definitions = [("r", "Context Menu: Select All"), ("u", "Edit/Paste"),
                       ("l", "Edit/Copy")]
        with self.session(dbus=True) as session, FakeInput(session.display) as fake:
            app, window, _ = self.start(session, [self.sample_host(), "--entry"],
                                        "^Sample Host$", definitions)
            session.focus(window)
            for key in ("a", "b", "c"):  # the entry has the focus
                fake.key(key, True)
                fake.key(key, False)

            def entry(tree):
                return next((n for n in nodes(tree) if n["role"] == "text"), None)

            tree = wait_tree(session, app, lambda t: (entry(t) or {}).get("text") == "abc")
            self.assertIsNotNone(tree, "typing did not reach the entry")
            x, y, width, height = entry(tree)["extents"]
            self.gesture(fake, (x + 10, y + height // 2), RIGHT)
            fake.button(3, False)
            self.assertTrue(wait_for(lambda: not visible_popups(session), 5.0),
                            "a menu stayed open")
            # The whole text was selected: a typed character replaces all of it.
            fake.key("x", True)
            fake.key("x", False)
            if wait_tree(session, app, lambda t: (entry(t) or {}).get("text") == "x") is None:
                session.capture("entry-not-selected")
                self.fail("the entry's Select All did not select its text")
            self.assertQuiet(app)

    def test_open_menu_follows_the_pointer(self):
        # Pointer motion with no button held is the host's alone and goes to GTK as it comes:
        # an open menu still selects the item the pointer moves onto, and Return performs it.
        with self.session(dbus=True) as session, FakeInput(session.display) as fake:
            app, window, start = self.start(session, [self.sample_host()], "^Sample Host$",
                                            DEFINITIONS)
            session.focus(window)
            fake.move(*start)
            mark = app.mark("stdout")
            session.key("alt+e")  # Copy, Paste, Select All; the keyboard selects Copy
            popups = wait_for(lambda: visible_popups(session), 5.0)
            if not popups:
                session.capture("no-edit-menu")
                self.fail("the Edit menu did not open")
            x, y, width, height = session.geometry(popups[0])
            # Down the menu the way a hand moves, ending on the last of its three items.
            for sixth in (1, 3, 5):
                fake.move(x + width // 2, y + height * sixth // 6)
                time.sleep(0.05)
            time.sleep(0.2)
            fake.key("Return", True)
            fake.key("Return", False)
            app.expect("stdout", r"^ACTION Edit/", start=mark)
            self.assertEqual(app.stdout.matching(r"^ACTION ")[-1:], ["ACTION Edit/Select All"])
            self.assertTrue(wait_for(lambda: not visible_popups(session), 5.0),
                            "the menu stayed open")
            self.assertQuiet(app)

    def test_mousepad(self):
        with self.session(dbus=True) as session, FakeInput(session.display) as fake:
            app, window, start = self.start(session, ["mousepad"], "Mousepad$",
                                            [("r", "File/New Window"), ("l", "File/New Window")])
            session.focus(window)

            def windows():
                result = session.run(["xdotool", "search", "--onlyvisible", "--name",
                                      "Mousepad$"], check=False)
                return len(result.stdout.split())

            self.assertEqual(windows(), 1)
            self.gesture(fake, start, RIGHT)
            time.sleep(0.3)
            self.assertEqual(windows(), 1, "the item fired before the release")
            fake.button(3, False)
            if not wait_for(lambda: windows() == 2, 10.0):
                session.capture("no-new-window")
                self.fail("the gesture did not open a new window")
            time.sleep(0.5)
            self.assertEqual(windows(), 2)

            # A right click without movement opens mousepad's own context menu.
            fake.move(*start)
            fake.button(3, True)
            fake.button(3, False)
            self.assertTrue(wait_for(lambda: visible_popups(session, app), 5.0),
                            "no context menu after a right click")
            self.close_popup(session, fake)

            # Held still past the time-out, the press goes to mousepad while the button is
            # still down: its context menu opens.
            self.gesture(fake, start, [(5, 0)])
            self.assertTrue(wait_for(lambda: visible_popups(session, app), 5.0),
                            "no context menu while the button is held")
            fake.button(3, False)
            self.close_popup(session, fake)
            self.assertEqual(windows(), 2)

            # Control + Alt alone: moving left and letting go of Alt opens a third window.
            fake.move(*start)
            fake.key("Control_L", True)
            fake.key("Alt_L", True)
            time.sleep(0.05)
            fake.stroke(start, LEFT)
            time.sleep(0.3)
            self.assertEqual(windows(), 2, "the item fired before the keys were released")
            fake.key("Alt_L", False)
            fake.key("Control_L", False)
            if not wait_for(lambda: windows() == 3, 10.0):
                session.capture("no-third-window")
                self.fail("the modifier-only gesture did not open a window")
            self.assertQuiet(app)


if __name__ == "__main__":
    unittest.main()
