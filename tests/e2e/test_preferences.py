"""The preferences panel in real GTK3 applications: "Preferences…" in the Mirabo submenu opens
it; ticking Control for a free gesture slot, choosing the middle button and switching the slot
on (clicks on the real widgets, found through the accessibility bus) writes MiraboDefaults.plist
at once, a Control + middle-button gesture then fires its definition in the same host without a
restart, and a second host picks the change up when it becomes active. Moving the hue slider
writes the new hue and turns the gesture trail from red to blue."""

import os
import plistlib
import time
import unittest

from gesture_helpers import FakeInput, write_gesture_settings
from harness import E2ETestCase, requires_x
from gesture_helpers import visible_popups
from suite_helpers import (accessibility_missing, install_suite, menu_keys, menubar_menus,
                           wait_for, wait_tree, window_pixels)
from widget_helpers import find_widget, in_row_of, middle, wait_widgets

ACCESSIBILITY_MISSING = accessibility_missing()

TROUBLE = r"mirabo-loader:|Mirabo could not|exception|Caught crash|Event handler replaced"
PANEL = "Mirabo Preferences"
RIGHT = [(15, 0)] * 10
DOWN = [(0, 15)] * 10


def suite_started(tree):
    menus = menubar_menus(tree)
    return bool(menus) and "Mirabo" in [c["name"] for c in menus[0]["children"]]


def trail_colour(pictures):
    """The mean red, green and blue of the strongly coloured pixels of the pictures (raw RGB),
    or None without any: the trail, not the black around it or the white of the text."""
    total = [0, 0, 0]
    count = 0
    for data in pictures:
        for i in range(0, len(data) - 2, 3):
            r, g, b = data[i], data[i + 1], data[i + 2]
            if max(r, g, b) - min(r, g, b) > 80:
                total[0] += r
                total[1] += g
                total[2] += b
                count += 1
    return None if count == 0 else tuple(t / count for t in total)


def read_prefs(home):
    path = os.path.join(home, "Library", "Application Support", "Mirabo", "MiraboDefaults.plist")
    try:
        with open(path, "rb") as file:
            return plistlib.load(file)
    except (OSError, plistlib.InvalidFileException):
        return {}


@requires_x
@unittest.skipIf(ACCESSIBILITY_MISSING is not None, str(ACCESSIBILITY_MISSING))
class PreferencesTest(E2ETestCase):
    def start_host(self, session, argv, name, pattern):
        app = session.start(argv, name=name, modules=[self.loader()],
                            extra_env={"NO_AT_BRIDGE": "0"})
        window = session.wait_window(pattern, app)
        tree = wait_tree(session, app, suite_started)
        if tree is None:
            session.capture("suite-not-started")
            self.fail(f"the suite did not start in {name}")
        return app, window, tree

    def click(self, session, widget):
        x, y = middle(widget)
        session.click(x, y)

    def stroke(self, session, fake, start, steps, button, key, trail=False):
        """Makes the gesture; with trail, answers the mean colour of the trail drawn while it
        was held (None if none was seen)."""
        fake.move(*start)
        time.sleep(0.05)
        fake.key(key, True)
        fake.button(button, True)
        time.sleep(0.05)
        fake.stroke(start, steps)
        time.sleep(0.05)
        colour = wait_for(lambda: self.trail(session), 3.0) if trail else None
        fake.button(button, False)
        fake.key(key, False)
        return colour

    @staticmethod
    def trail(session):
        """The trail's colour in the popups on the screen now; a popup that goes away while
        it is read (the last gesture's fading trail) is skipped."""
        pictures = []
        for popup in visible_popups(session):
            try:
                pictures.append(window_pixels(session, popup))
            except AssertionError:
                continue
        return trail_colour(pictures)

    def test_panel_changes_the_file_and_the_gestures_of_both_hosts(self):
        with self.session(dbus=True) as session, FakeInput(session.display) as fake:
            install_suite(session.home)
            # Gesture slot 0 on the right button; slot 1 ("Gesture 2") free. The global
            # definitions: a stroke right opens a window in mousepad, a stroke down copies in
            # the sample host.
            write_gesture_settings(session.home, [("r", "File/New Window"), ("d", "Edit/Copy")],
                                   draws_feedback=True)
            prefs = read_prefs(session.home)
            prefs.update({"modifiers1": 0, "isEnabled1": False})
            with open(os.path.join(session.home, "Library", "Application Support", "Mirabo",
                                   "MiraboDefaults.plist"), "wb") as file:
                plistlib.dump(prefs, file)

            sample, sample_window, _ = self.start_host(
                session, [self.sample_host(), "--report-focus"], "sample-host", "^Sample Host$")
            app, window, tree = self.start_host(session, ["mousepad"], "mousepad", "Mousepad$")

            # "Preferences…" opens the panel.
            session.focus(window)
            opened = time.monotonic()
            session.key(*menu_keys(tree, [menubar_menus(tree)[0]["name"], "Mirabo",
                                          "Preferences\u2026"]))
            panel = session.wait_window(f"^{PANEL}$", app)
            widgets = wait_widgets(session, app, PANEL,
                                   lambda w: find_widget(w, "label", "Gesture 2") is not None)
            self.assertIsNotNone(widgets, "the panel's widgets are not on the accessibility bus")
            print(f"panel open {time.monotonic() - opened:.2f} s after the menu keys")
            session.focus(panel)

            # Control, the middle button and the switch of slot 1, each written at once.
            title = find_widget(widgets, "label", "Gesture 2")
            steps = [
                (in_row_of(widgets, title, "check box", "Control"),
                 lambda p: p.get("modifiers1") == 2),
                (in_row_of(widgets, title, "radio button", "Middle"),
                 lambda p: p.get("mouseButton1") == 2),
                (in_row_of(widgets, title, "check box", "On"),
                 lambda p: p.get("isEnabled1") is True),
            ]
            for widget, written in steps:
                self.assertIsNotNone(widget, "a control of the Gesture 2 row is missing")
                self.click(session, widget)
                if not wait_for(lambda: written(read_prefs(session.home)), 10.0):
                    session.capture("not-written")
                    self.fail(f"clicking {widget['name']} did not reach the file: "
                              f"{read_prefs(session.home)}")
            widgets = wait_widgets(session, app, PANEL, lambda w: all(
                in_row_of(w, find_widget(w, "label", "Gesture 2"), role, name)["checked"]
                for role, name in (("check box", "Control"), ("radio button", "Middle"),
                                   ("check box", "On"))))
            self.assertIsNotNone(widgets, "the panel does not show the slot's new state")
            self.assertEqual(read_prefs(session.home).get("modifiers0"), 0)  # others untouched

            # A Control + middle-button stroke to the right opens a window in mousepad now.
            def windows():
                result = session.run(["xdotool", "search", "--onlyvisible", "--name",
                                      "Mousepad$"], check=False)
                return len(result.stdout.split())

            before = windows()
            # There is no window manager: the host is raised by hand above the panel.
            session.run(["xdotool", "windowraise", window])
            session.focus(window)
            x, y, width, height = session.geometry(window)
            red = self.stroke(session, fake, (x + width // 3, y + height // 2), RIGHT, 2,
                              "Control_L", trail=True)
            if not wait_for(lambda: windows() == before + 1, 10.0):
                session.capture("no-new-window")
                self.fail("the new middle-button gesture did not fire in mousepad")
            self.assertIsNotNone(red, "no gesture trail was drawn")
            self.assertGreater(red[0], red[2], f"the trail is not red at hue 0: {red}")

            # The hue slider writes the hue.
            widgets = wait_widgets(session, app, PANEL,
                                   lambda w: find_widget(w, "slider", "") is not None)
            slider = find_widget(widgets, "slider", "")
            self.assertIsNotNone(slider)
            session.focus(panel)
            session.click(slider["x"] + slider["width"] * 3 // 4, slider["y"] +
                          slider["height"] // 2)
            self.assertTrue(wait_for(lambda: read_prefs(session.home).get("flavor", 0) > 35,
                                     10.0), f"the slider did not write a hue near blue: "
                            f"{read_prefs(session.home).get('flavor')}")

            # The trail of the next gesture has the new hue.
            session.run(["xdotool", "windowraise", window])
            session.focus(window)
            x, y, width, height = session.geometry(window)
            blue = self.stroke(session, fake, (x + width // 3, y + height // 2), RIGHT, 2,
                               "Control_L", trail=True)
            self.assertIsNotNone(blue, "no gesture trail was drawn after the hue changed")
            self.assertGreater(blue[2], blue[0], f"the trail did not turn blue: {blue}")

            # The sample host takes the new slot when it becomes active.
            mark = sample.mark("stdout")
            session.run(["xdotool", "windowraise", sample_window])
            session.focus(sample_window)
            sample.expect("stdout", r"^FOCUS in Sample Host$", start=mark)
            x, y, width, height = session.geometry(sample_window)
            mark = sample.mark("stdout")
            self.stroke(session, fake, (x + width // 3, y + height // 3), DOWN, 2, "Control_L")
            sample.expect("stdout", r"^ACTION Edit/Copy$", start=mark)

            for host in (app, sample):
                self.assertEqual(host.stderr.matching(TROUBLE), [])
                self.assertAlive(host)
