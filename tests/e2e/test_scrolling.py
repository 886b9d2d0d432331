"""Scrolling by moving the mouse, in real GTK3 applications under Xvfb: with a vertical-scroll
slot on the right button, holding the button and moving the mouse (xdotool's relative moves,
which reach the X server as raw motion) scrolls the text view under the pointer by the
expected number of lines while the pointer stays where it is; the host never receives the
press but does receive the release; afterwards the pointer moves freely, also when the host
was killed in the middle of the scrolling."""

import os
import plistlib
import re
import signal
import time
import unittest

from harness import E2ETestCase, requires_x
from suite_helpers import (SHOWING_TEXTS, SYSTEM_PYTHON, accessibility_missing, install_suite,
                           menubar_menus, wait_for, wait_tree)

ACCESSIBILITY_MISSING = accessibility_missing()

# X button 3 is the right button, the toolkit's button 1.
BUTTON = 3
# Raw units per line of scrolling.
UNITS_PER_LINE = 3

# The first visible line of the showing text view of a process, through the accessibility
# bus: the character at the view's top left corner, counted in lines.
_FIRST_LINE = SHOWING_TEXTS + r"""
for text in showing_texts(int(sys.argv[1]), 20):
    box = text.get_component_iface().get_extents(Atspi.CoordType.SCREEN)
    iface = text.get_text_iface()
    offset = Atspi.Text.get_offset_at_point(iface, box.x + 4, box.y + 4, Atspi.CoordType.SCREEN)
    before = Atspi.Text.get_text(iface, 0, max(offset, 0))
    print(before.count("\n"))
    sys.exit(0)
print("none")
"""


def write_preferences(home):
    """A vertical-scroll slot (slot 2) on the right button without modifier keys."""
    folder = os.path.join(home, "Library", "Application Support", "Mirabo")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "MiraboDefaults.plist"), "wb") as file:
        plistlib.dump({"modifiers2": 0, "mouseButton2": 1, "isEnabled2": True}, file)


def has_mirabo(tree):
    menus = menubar_menus(tree)
    return bool(menus) and "Mirabo" in [c["name"] for c in menus[0]["children"]]


@requires_x
@unittest.skipIf(ACCESSIBILITY_MISSING is not None, str(ACCESSIBILITY_MISSING))
class ScrollingTest(E2ETestCase):
    def pointer(self, session):
        text = session.run(["xdotool", "getmouselocation", "--shell"]).stdout.decode()
        values = dict(line.split("=", 1) for line in text.split() if "=" in line)
        return int(values["X"]), int(values["Y"])

    def first_line(self, session, app):
        result = session.run([SYSTEM_PYTHON, "-c", _FIRST_LINE, str(app.pid)], check=False,
                             timeout=30, env=session.env())
        text = result.stdout.decode().strip()
        return int(text) if text.isdigit() else None

    def start(self, session, argv, window_name, name):
        app = session.start(argv, name=name, modules=[self.loader()],
                            extra_env={"NO_AT_BRIDGE": "0"})
        window = session.wait_window(window_name, app)
        if wait_tree(session, app, has_mirabo) is None:
            session.capture("no-suite")
            self.fail(f"the suite did not start in {name}")
        # The pointer over the middle of the window, below the menubar: over the text.
        x, y, width, height = session.geometry(window)
        session.focus(window)
        session.run(["xdotool", "mousemove", "--sync", str(x + width // 2),
                     str(y + height // 2)])
        return app, window

    def scroll(self, session, moves):
        """Holds the button and moves the mouse by raw steps; answers the pointer's place
        during the scrolling."""
        session.run(["xdotool", "mousedown", str(BUTTON)])
        time.sleep(0.4)
        for dx, dy in moves:
            session.run(["xdotool", "mousemove_relative", "--", str(dx), str(dy)])
            time.sleep(0.1)
        time.sleep(0.4)
        return self.pointer(session)

    def assertMovesFreely(self, session, timeout=3.0):
        """Moves the mouse a little, again and again, until the pointer follows."""
        before = self.pointer(session)

        def moved():
            session.run(["xdotool", "mousemove_relative", "--", "7", "5"])
            return self.pointer(session) != before

        self.assertTrue(wait_for(moved, timeout, interval=0.2), "the pointer stayed frozen")

    def test_sample_host_scrolls_by_lines_and_gets_only_the_release(self):
        with self.session(dbus=True) as session:
            install_suite(session.home)
            write_preferences(session.home)
            app, _ = self.start(session, [self.sample_host(), "--report-input", "--lines",
                                          "600"], "^Sample Host$", "sample-host")
            start = self.pointer(session)
            during = self.scroll(session, [(0, 15), (0, 15)])
            self.assertEqual(during, start, "the pointer moved while scrolling")
            session.run(["xdotool", "mouseup", str(BUTTON)])
            app.expect("stdout", rf"^BUTTON release {BUTTON}$")

            # Ten lines of the adjustment toward the end of the document.
            scrolled = app.stdout.matching(r"^SCROLLED ")
            self.assertTrue(scrolled, "the text view did not scroll")
            value, step = (float(v) for v in scrolled[-1].split()[1:3])
            self.assertAlmostEqual(value, 30 / UNITS_PER_LINE * step, delta=step)
            self.assertEqual(app.stdout.matching(rf"^BUTTON press {BUTTON}$"), [])
            self.assertMovesFreely(session)

            # Moving up scrolls back toward the start.
            session.run(["xdotool", "mousemove", "--sync", str(start[0]), str(start[1])])
            self.scroll(session, [(0, -9)])
            session.run(["xdotool", "mouseup", str(BUTTON)])
            self.assertTrue(wait_for(lambda: float(app.stdout.matching(r"^SCROLLED ")[-1]
                                                   .split()[1]) < value, 3.0))
            self.assertAlive(app)

    def test_mousepad_scrolls_the_text_under_the_pointer(self):
        with self.session(dbus=True) as session:
            install_suite(session.home)
            write_preferences(session.home)
            path = os.path.join(session.home, "long.txt")
            with open(path, "w", encoding="utf-8") as file:
                file.writelines(f"line {n}\n" for n in range(1000))
            app, _ = self.start(session, ["mousepad", path], "long.txt", "mousepad")
            wait_for(lambda: self.first_line(session, app) is not None, 10.0)
            before = self.first_line(session, app)
            self.assertEqual(before, 0)
            start = self.pointer(session)
            during = self.scroll(session, [(0, 30), (0, 30)])
            self.assertEqual(during, start)
            session.run(["xdotool", "mouseup", str(BUTTON)])
            wait_for(lambda: (self.first_line(session, app) or 0) > 0, 5.0)
            after = self.first_line(session, app)
            if not after:
                session.capture("mousepad-not-scrolled")
            # Twenty steps of a text view's adjustment: a tenth of the page each.
            self.assertGreater(after or 0, 10)
            self.assertMovesFreely(session)
            self.assertAlive(app)

    def test_pointer_is_free_after_the_host_is_killed_while_scrolling(self):
        with self.session(dbus=True) as session:
            install_suite(session.home)
            write_preferences(session.home)
            app, _ = self.start(session, [self.sample_host(), "--report-input"],
                                "^Sample Host$", "sample-host")
            start = self.pointer(session)
            during = self.scroll(session, [(0, 12)])
            self.assertEqual(during, start)
            self.assertTrue(app.stdout.matching(r"^SCROLLED "), "no scrolling before the kill")
            os.kill(app.pid, signal.SIGKILL)
            wait_for(lambda: not app.alive(), 5.0)
            self.assertMovesFreely(session)
            session.run(["xdotool", "mouseup", str(BUTTON)])

    def test_pointer_is_given_back_when_the_host_hangs_while_scrolling(self):
        with self.session(dbus=True) as session:
            install_suite(session.home)
            write_preferences(session.home)
            app, _ = self.start(session, [self.sample_host(), "--report-input", "--stall-on-usr2"],
                                "^Sample Host$", "sample-host")
            start = self.pointer(session)
            self.assertEqual(self.scroll(session, [(0, 12)]), start)
            os.kill(app.pid, signal.SIGUSR2)
            app.expect("stdout", r"^STALLING ")
            # The host hangs for three seconds; the pointer is free after about one.
            self.assertMovesFreely(session, timeout=2.5)
            self.assertEqual(app.stdout.matching(r"^STALLED "), [],
                             "the pointer was only free once the host recovered")
            session.run(["xdotool", "mouseup", str(BUTTON)])
            app.expect("stdout", r"^STALLED ")
            self.assertAlive(app)


if __name__ == "__main__":
    unittest.main()
